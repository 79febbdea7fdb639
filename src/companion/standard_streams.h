#pragma once

#include <QIODevice>
#include <QString>

namespace trasvelo::temario {

// Output written straight to a descriptor (the standard output or error), with no buffer of
// its own, each write checked. After the first failure nothing more is written and the
// failure is kept, so a report is never left with a hole in it.
class DescriptorOutput : public QIODevice {
  public:
    explicit DescriptorOutput(int fd);

    bool isSequential() const override { return true; }

    // Closes the descriptor. The errno value of the first failed write or of the close;
    // 0 when every byte reached it.
    int finish();

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    int fd_;
    int failure_ = 0;
};

// Gives each standard descriptor (0, 1, 2) that the program was started without one of
// /dev/null opened for reading only. No file the program opens then takes its number (a
// topic must never receive the report meant for the standard output), and a write to it
// fails as to a closed descriptor.
void holdClosedStandardDescriptors();

// Why the standard output could not be written, in Spanish, from an errno value.
QString outputFailure(int errnoValue);

} // namespace trasvelo::temario
