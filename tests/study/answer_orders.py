#!/usr/bin/python3
"""The answers' order of a sitting by the documented rule, written again from its words and
from the published algorithm of the 64-bit Mersenne Twister (Matsumoto and Nishimura), to
check the C++ sitting against (the vectors pinned in test_exam_sitting.cpp).

    answer_orders.py SEED COUNT    prints COUNT orders, "201" for (second wrong, right,
                                   first wrong) top to bottom: 0 right, 1 first wrong, 2 second
"""
import sys

MASK = (1 << 64) - 1
SALT = 0x9E3779B97F4A7C15


class MT19937_64:
    def __init__(self, seed):
        self.mt = [0] * 312
        self.mt[0] = seed & MASK
        for i in range(1, 312):
            prev = self.mt[i - 1]
            self.mt[i] = (6364136223846793005 * (prev ^ (prev >> 62)) + i) & MASK
        self.index = 312

    def next(self):
        if self.index >= 312:
            for i in range(312):
                x = (self.mt[i] & 0xFFFFFFFF80000000) | (self.mt[(i + 1) % 312] & 0x7FFFFFFF)
                xa = x >> 1
                if x & 1:
                    xa ^= 0xB5026F5AA96619E9
                self.mt[i] = self.mt[(i + 156) % 312] ^ xa
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        return y & MASK

    def below(self, bound):
        # The numbers at the top of the range that would favour the smaller results are
        # drawn again.
        limit = MASK - ((MASK % bound) + 1) % bound
        while True:
            r = self.next()
            if r <= limit:
                return r % bound


def orders(seed, count):
    draw = MT19937_64(seed ^ SALT)
    out = []
    for _ in range(count):
        order = [0, 1, 2]
        for i in (2, 1):
            j = draw.below(i + 1)
            order[i], order[j] = order[j], order[i]
        out.append("".join(map(str, order)))
    return out


def main():
    # The C++ standard's check of the engine: the 10000th number from the default seed.
    check = MT19937_64(5489)
    for _ in range(9999):
        check.next()
    assert check.next() == 9981545732273789042, "the engine is not mt19937_64"
    print(" ".join(orders(int(sys.argv[1]), int(sys.argv[2]))))


if __name__ == "__main__":
    main()
