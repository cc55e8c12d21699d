#pragma once

#include <vector>

// A hatched vertical band behind the plot, between two x values.
struct CWBackgroundBlock {
    bool enabled = false;
    double x1 = 0.0; // data units
    double x2 = 0.0;
    int colorNumber = 0; // CWColors number 0..17
    int hatchStyle = 0;  // 0 diagonal cross, 1 backward diagonal, 2 forward diagonal, 3 horizontal
};

// The plot's fixed list of background bands.
class CWBackgroundBlockList {
public:
    static constexpr int kBlockCount = 8;

    // Empty until SetSize.
    CWBackgroundBlockList() = default;

    // Makes the kBlockCount blocks, all disabled, black, x range 0..0, hatch style 0.
    void SetSize();
    int GetCount() const { return static_cast<int>(m_blocks.size()); }
    // Block 0..count-1; fails with "Empty list." or "Invalid item index.".
    CWBackgroundBlock& GetItem(int index);
    const CWBackgroundBlock& GetItem(int index) const;

private:
    std::vector<CWBackgroundBlock> m_blocks;
};
