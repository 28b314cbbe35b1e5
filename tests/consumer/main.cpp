// SPDX-License-Identifier: LGPL-2.1-or-later
// The README's example, built against the installed package.
#include <Vantor/display.h>
#include <Vantor/intervalmodel.h>
#include <Vantor/openinghours.h>

#include <QDebug>

#include <cstdio>

static bool example()
{
    Vantor::OpeningHours oh("Mo-Fr 08:00-18:00; Sa 10:00-14:00; PH off", Vantor::OpeningHours::IntervalMode);
    oh.setRegion(u"DE-BY"); // public holidays of Bavaria
    if (oh.error() != Vantor::OpeningHours::NoError) {
        qWarning() << "cannot evaluate:" << oh.error();
        return false;
    }
    const auto now = oh.interval(QDateTime::currentDateTime()); // state, begin, end, comment
    qDebug() << now << "then" << oh.nextInterval(now);
    qDebug() << Vantor::Display::currentState(oh); // "Currently closed, opens in 2 days"
    return now.isValid() && !Vantor::Display::currentState(oh).isEmpty();
}

int main()
{
    Vantor::IntervalModel model;
    model.setOpeningHours(Vantor::OpeningHours("24/7", Vantor::OpeningHours::IntervalMode));
    if (!example() || model.rowCount() != 7) {
        std::puts("unexpected result");
        return 1;
    }
    std::puts("consumer ok");
    return 0;
}
