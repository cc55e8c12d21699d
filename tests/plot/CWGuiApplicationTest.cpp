// The command line's headless application when two drawing threads ask for it at once.
#include "plot/CWGuiApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <latch>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Text drawn the way a worker draws its frame.
QImage DrawText() {
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 120, 30), Qt::AlignCenter, "Transmit 10 dB");
    return image;
}

// In a fresh process (the application is made once per process): two threads released
// together each ask for the application and draw. Exit code 0 when both found the same
// application and drew the same, non-blank picture.
int RaceInChildProcess() {
    std::latch start(2);
    QCoreApplication* seen[2] = {};
    QImage drawn[2];
    const auto drawer = [&](int i) {
        start.arrive_and_wait();
        CWGuiApplication::EnsureExists();
        seen[i] = QCoreApplication::instance();
        drawn[i] = DrawText();
    };
    std::thread first(drawer, 0), second(drawer, 1);
    first.join();
    second.join();
    if (!seen[0] || seen[0] != seen[1] || seen[0] != QCoreApplication::instance()) return 1;
    if (drawn[0] != drawn[1]) return 2;
    for (int y = 0; y < drawn[0].height(); ++y)
        for (int x = 0; x < drawn[0].width(); ++x)
            if (drawn[0].pixelColor(x, y).lightness() < 128) return 0;
    return 3; // no text
}

TEST(CWGuiApplication, TwoThreadsAskingAtOnceGetOneApplicationAndDrawAlike) {
    // A race shows only sometimes: run it in several fresh processes.
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(RaceInChildProcess());
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ": the child crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }
}

} // namespace
