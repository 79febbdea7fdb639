#pragma once

#include <vector>

namespace trasvelo {

// The main window's session variables. They last for the run of the program and are
// never saved. NuFal, NuSac and TemSes live with the module (ModArch).
struct SessionState {
    // Entries the list of failures holds from the start of a session. A topic written by
    // the program has at most this many questions; a longer one, written by other means,
    // makes the list grow, so no failure is ever dropped.
    static constexpr int FalladasSize = 125;

    int NumPre = 0; // record number of the question on screen
    int PosCor = 0; // position of the correct answer, 1 to 3
    // Record numbers of the failed questions, entries 1..NuFal in use (index 0 unused).
    std::vector<int> Falladas = std::vector<int>(FalladasSize + 1, 0);
    bool RepFal = false; // a repetition of failed questions is (or was last) running
    int IndFal = 0;      // position in Falladas of the failed question on screen

    // All entries back to 0, and the list back to its 125 entries.
    void resetFalladas() { Falladas.assign(FalladasSize + 1, 0); }
    // Writes entry `entry` (from 1), growing the list when the entry lies past its end.
    void setFallada(int entry, int recordNumber) {
        if (entry < 1)
            return;
        if (entry >= int(Falladas.size()))
            Falladas.resize(entry + 1, 0);
        Falladas[entry] = recordNumber;
    }
    // Entry `entry` (from 1); 0 for one never written.
    int fallada(int entry) const {
        return entry >= 1 && entry < int(Falladas.size()) ? Falladas[entry] : 0;
    }
};

} // namespace trasvelo
