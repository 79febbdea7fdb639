#pragma once

#include <QString>

namespace trasvelo {

// The help viewer: another program that shows pages of the program's help file beside the
// program. Each request names the help file and returns at once, once the viewer has it.
// A missing or unreadable help file is the viewer's to report. Every request returns false
// only when the viewer itself cannot be started.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    // The contents page.
    virtual bool showContents(const QString& helpFile) = 0;
    // The keyword index, with an empty keyword.
    virtual bool showIndex(const QString& helpFile) = 0;
    // The page of a help context number.
    virtual bool showContext(const QString& helpFile, int context) = 0;
};

} // namespace trasvelo
