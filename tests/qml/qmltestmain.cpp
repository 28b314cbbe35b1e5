// SPDX-License-Identifier: LGPL-2.1-or-later
// The QML tests under an instrumented runner, for sanitizer builds (see tests/qml.cmake).
#include <QtQuickTest>

QUICK_TEST_MAIN(vantor)
