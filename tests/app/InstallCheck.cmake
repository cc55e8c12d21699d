cmake_minimum_required(VERSION 3.20)
# Installs the build into a temporary DESTDIR and checks that the program, the command line,
# the desktop entry and every icon arrive where a desktop looks for them.
# Run with -DBUILD_DIR=<build folder> -DSTAGE=<empty folder>.
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()
set(expected bin/zirazar bin/zirazar-cli share/applications/zirazar.desktop
    share/icons/hicolor/scalable/apps/zirazar.svg)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/zirazar.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS "${STAGE}/usr/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
file(STRINGS "${STAGE}/usr/share/applications/zirazar.desktop" entry)
foreach(line "Exec=zirazar" "Icon=zirazar" "Type=Application")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "zirazar.desktop lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE "${STAGE}")
