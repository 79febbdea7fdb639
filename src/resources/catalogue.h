#pragma once

#include <QString>

namespace trasvelo {

// The numbered texts of the program. Every caption and message is fetched here at
// the moment it is used; callers compose them with names and numbers themselves.
class Catalogue {
  public:
    // Text of message n, or an empty string for a number the program never uses.
    static QString text(int n);
    static bool has(int n);
};

// Shorthand used everywhere a message is composed.
inline QString msg(int n) {
    return Catalogue::text(n);
}

} // namespace trasvelo
