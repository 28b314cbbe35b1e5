// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/interval.h>
#include <Vantor/openinghours.h>

#include <cstdio>

int main()
{
    Vantor::OpeningHours oh;
    Vantor::Interval iv;
    iv.setState(Vantor::Interval::Open);
    if (oh.error() != Vantor::OpeningHours::Null || !iv.isValid()) {
        std::puts("unexpected state");
        return 1;
    }
    std::puts("consumer ok");
    return 0;
}
