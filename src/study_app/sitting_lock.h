#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace trasvelo::estudio {

// The lock a study window holds on the sitting it shows, in the user's runtime folder: a second
// window does not offer to take up a sitting that another window has on screen. A window that
// was killed leaves its lock stale (its process gone), and it is taken over.
class SittingLock {
  public:
    // Takes the lock of sitting `id` of the journal of `folder`; false when another running
    // window holds it. A lock that cannot be made at all (no runtime folder) says nothing of
    // other windows: true.
    bool take(const QString& folder, qint64 id);
    void release();
    bool held() const { return lock_ != nullptr; }

  private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace trasvelo::estudio
