#pragma once

#include <QString>

#include <functional>

namespace trasvelo {

// What keeps the viewer from showing the help: a help file missing or broken, or the
// viewer's own copy of the help, which it keeps in the user's folder, that cannot be made.
enum class HelpFault { Missing, Broken, NoUserCopy };

// The help viewer: another program that shows pages of the program's help file beside the
// program. Each request names the help file and returns at once, once the viewer has it.
// Every request returns false only when the viewer itself cannot be started. A help file
// the viewer cannot show (missing or broken) is told to the fault handler later, on the
// window's thread, once the request that met it has returned.
class HelpViewer {
  public:
    // The fault and the path of the file at fault (of the folder, for NoUserCopy); `reason`
    // is the system's, in Spanish, for NoUserCopy, and "" otherwise.
    using FaultHandler =
        std::function<void(HelpFault fault, const QString& file, const QString& reason)>;

    virtual ~HelpViewer() = default;
    // The contents page.
    virtual bool showContents(const QString& helpFile) = 0;
    // The keyword index, with an empty keyword.
    virtual bool showIndex(const QString& helpFile) = 0;
    // The page of a help context number.
    virtual bool showContext(const QString& helpFile, int context) = 0;

    // Who is told of a help file the viewer cannot show; an empty handler tells nobody.
    void setFaultHandler(FaultHandler handler) { faultHandler_ = std::move(handler); }
    const FaultHandler& faultHandler() const { return faultHandler_; }

  protected:
    void reportFault(HelpFault fault, const QString& file, const QString& reason = {}) const {
        // A copy: the handler may wait for the user, and the one set may change meanwhile.
        const FaultHandler handler = faultHandler_;
        if (handler)
            handler(fault, file, reason);
    }

  private:
    FaultHandler faultHandler_;
};

} // namespace trasvelo
