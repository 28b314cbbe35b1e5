// SPDX-License-Identifier: LGPL-2.1-or-later
// An expression and a date range: the week model's rows, checked by Qt's model tester on every change.
#include "property.h"
#include "walk.h"

#include <Vantor/intervalmodel.h>
#include <Vantor/openinghours.h>

#include <QAbstractItemModelTester>
#include <QDate>

#include <vector>

using namespace Vantor;

int fuzzOneInput(const uint8_t *data, size_t size)
{
    // Two bytes choose the range: its first day within a span of years around 2024, and its length.
    if (size < 2 || size > 16 * 1024) {
        return 0;
    }
    const QDate begin = QDate(2023, 1, 1).addDays(data[0] * 7);
    const int days = data[1] % 45 - 4; // a few inverted ranges too
    const auto expression = QByteArray(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    const WalkSetting setting = walkSetting(data, size);
    useZone(setting.zone);

    IntervalModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    OpeningHours oh(expression, OpeningHours::IntervalMode);
    oh.setLocation(47.37f, 8.54f);
    oh.setRegion(u"CH-ZH");
    oh.setTimeZone(QTimeZone(setting.zone));
    // Evaluation may hit its recursion limit while the rows are built, so read the error first.
    const bool evaluable = oh.error() == OpeningHours::NoError;
    model.setBeginDate(begin);
    model.setEndDate(begin.addDays(days));
    model.setOpeningHours(oh);

    const int rows = model.rowCount();
    FUZZ_CHECK(rows == (evaluable && days > 0 ? days : 0), "%d rows for %d days", rows, days);
    for (int row = 0; row < rows; ++row) {
        const auto index = model.index(row, 0);
        const auto dayBegin = model.data(index, IntervalModel::DayBeginRole).toDateTime();
        const auto dayEnd = QDateTime(model.data(index, IntervalModel::DateRole).toDate().addDays(1), QTime(0, 0));
        const auto intervals = model.data(index, IntervalModel::IntervalsRole).value<std::vector<Interval>>();
        QDateTime previousEnd;
        for (const auto &iv : intervals) {
            if (!iv.isValid()) {
                break;
            }
            FUZZ_CHECK(iv.begin().isValid() && iv.end().isValid(), "open side inside a day");
            FUZZ_CHECK(iv.begin() >= dayBegin && iv.end() <= dayEnd, "interval outside its day: %s - %s",
                       qPrintable(iv.begin().toString(Qt::ISODate)), qPrintable(iv.end().toString(Qt::ISODate)));
            FUZZ_CHECK(!previousEnd.isValid() || iv.begin() >= previousEnd, "intervals of a day overlap");
            previousEnd = iv.end();
        }
    }
    if (evaluable) {
        checkWalk(oh, QTimeZone(setting.zone), setting.from, 3);
    }
    model.setEndDate(begin.addDays(2));
    model.setBeginDate(begin.addDays(1));
    return 0;
}
