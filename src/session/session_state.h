#pragma once

#include <vector>

namespace trasvelo {

// The main window's session variables. They last for the run of the program and are
// never saved. NuFal, NuSac and TemSes live with the module (ModArch).
struct SessionState {
    static constexpr int FalladasSize = 125;

    int NumPre = 0; // record number of the question on screen
    int PosCor = 0; // position of the correct answer, 1 to 3
    // Record numbers of the failed questions, entries 1..NuFal in use (index 0 unused).
    std::vector<int> Falladas = std::vector<int>(FalladasSize + 1, 0);
    bool RepFal = false; // a repetition of failed questions is (or was last) running
    int IndFal = 0;      // position in Falladas of the failed question on screen
};

} // namespace trasvelo
