/*
 * Holds the plot's background bands: SetSize creates them, and GetItem reaches one by a checked
 * index.
 */
#include "plot/CWBackgroundBlockList.h"

#include "core/CHError.h"

#include <utility>

void CWBackgroundBlockList::SetSize() {
    m_blocks.assign(kBlockCount, CWBackgroundBlock{});
}

CWBackgroundBlock& CWBackgroundBlockList::GetItem(int index) {
    // Delegates to the const overload so that both share its checks; casting away const is sound
    // because this object is not const.
    return const_cast<CWBackgroundBlock&>(std::as_const(*this).GetItem(index));
}

const CWBackgroundBlock& CWBackgroundBlockList::GetItem(int index) const {
    constexpr const char* kMethod = "CWBackgroundBlockList::GetItem";
    if (m_blocks.empty()) throw CHError("Empty list.", kMethod);
    if (index < 0 || index >= GetCount()) throw CHError("Invalid item index.", kMethod);
    return m_blocks[static_cast<std::size_t>(index)];
}
