/*
 * Puts a wrapper around each file the real file system opens, so a test can inject failures and
 * count use. The wrapper reads the error numbers through a reference at each call, so they also
 * reach files already open, and the file system must outlive its files.
 */
#include "fakes.h"

#include <cerrno>

namespace trasvelo::testing {
namespace {

class FaultyOpenFile : public OpenFile {
  public:
    // Copied at opening: changing readOnly later affects only files opened afterwards.
    FaultyOpenFile(std::unique_ptr<OpenFile> inner, FaultyFileSystem& fs)
        : inner_(std::move(inner)), fs_(fs), readOnly_(fs.readOnly) {}
    ~FaultyOpenFile() override { close(); }
    qint64 length() override { return inner_->length(); }
    int readAt(qint64 offset, char* data, qint64 n, qint64* got) override {
        if (fs_.readError) {
            *got = 0;
            return fs_.readError;
        }
        return inner_->readAt(offset, data, n, got);
    }
    int writeAt(qint64 offset, const QByteArray& data) override {
        // Counted before the checks, so failed writes count too.
        ++fs_.writes;
        if (fs_.writeError)
            return fs_.writeError;
        if (readOnly_)
            return fileErrorFromErrno(EBADF); // a file opened for reading only
        return inner_->writeAt(offset, data);
    }
    int lockForWriting() override { return inner_->lockForWriting(); }
    void unlock() override { inner_->unlock(); }
    void close() override {
        // An explicit close followed by the destructor's lowers openNow only once.
        if (open_) {
            open_ = false;
            --fs_.openNow;
            inner_->close();
        }
    }

  private:
    std::unique_ptr<OpenFile> inner_;
    FaultyFileSystem& fs_;
    bool open_ = true;
    bool readOnly_;
};

} // namespace

int FaultyFileSystem::openRandom(const QString& path, std::unique_ptr<OpenFile>& out) {
    ++opens;
    // A wrapper still held in out closes here, before the new file is counted, and a failed open
    // leaves out null.
    out.reset();
    if (openError)
        return openError;
    std::unique_ptr<OpenFile> inner;
    const int e = real.openRandom(path, inner);
    if (e)
        return e;
    ++openNow;
    maxOpenAtOnce = std::max(maxOpenAtOnce, openNow);
    out = std::make_unique<FaultyOpenFile>(std::move(inner), *this);
    return 0;
}

} // namespace trasvelo::testing
