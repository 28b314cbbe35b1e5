// SPDX-License-Identifier: LGPL-2.1-or-later
// The interval model and the version header, built against the installed package.
#include <Vantor/intervalmodel.h>
#include <Vantor/openinghours.h>
#include <Vantor/version.h>

#include <cstdio>
#include <cstring>

#if VANTOR_VERSION < VANTOR_VERSION_CHECK(0, 1, 0) || VANTOR_VERSION >= VANTOR_VERSION_CHECK(VANTOR_VERSION_MAJOR, VANTOR_VERSION_MINOR + 1, 0)
#error "VANTOR_VERSION_CHECK does not order versions"
#endif

// Returns 0 only if a model given "24/7" has seven rows and the header's version string equals
// EXPECTED_VERSION; the first check that fails prints its reason and returns 1.
int main()
{
    Vantor::IntervalModel model;
    model.setOpeningHours(Vantor::OpeningHours("24/7", Vantor::OpeningHours::IntervalMode));
    if (model.rowCount() != 7) {
        std::puts("unexpected number of rows");
        return 1;
    }
    // strcmp() compares the characters; != on the two strings would compare addresses.
    if (std::strcmp(VANTOR_VERSION_STRING, EXPECTED_VERSION) != 0) {
        std::printf("version %s, expected %s\n", VANTOR_VERSION_STRING, EXPECTED_VERSION);
        return 1;
    }
    std::puts("consumer ok");
    return 0;
}
