// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>
#include "openinghours_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace Vantor;

namespace {

// Test JSON is written with single quotes, to stay readable inside C++ strings.
QJsonObject parseObject(QByteArray json)
{
    // Every single quote becomes a double one, so a test value cannot hold an apostrophe. A double
    // quote inside a value has to reach this point as a JSON escape, which is why one row below
    // writes \\\" in its C++ string.
    json.replace('\'', '"');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A malformed row aborts the whole run here. Otherwise fromJson() would hand back an empty
    // document, the import would give Null, and a row expecting Null would pass for the wrong
    // reason. A top-level array is refused as well.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qFatal("bad test JSON: %s", json.constData());
    }
    return doc.object();
}

// One opening-hours entry with the given extra members, as JSON text.
QByteArray entry(const QByteArray &members)
{
    // The comma is added only when there are members, because the JSON parser rejects a trailing
    // one. With 'dayOfWeek': 'Monday' the result ends in 'closes': '17:00', 'dayOfWeek':
    // 'Monday'}.
    return "{'@type': 'OpeningHoursSpecification', 'opens': '09:00', 'closes': '17:00'" + (members.isEmpty() ? "" : ", " + members) + "}";
}

// An entry with its own opening and closing times.
QByteArray hours(const QByteArray &opens, const QByteArray &closes, const QByteArray &members = {})
{
    return "{'@type': 'OpeningHoursSpecification', 'opens': '" + opens + "', 'closes': '" + closes + "'" + (members.isEmpty() ? "" : ", " + members) + "}";
}

// Wraps the list text in brackets as it stands. Callers put the commas between entries themselves,
// and may pass elements that are not entries at all.
QByteArray specs(const QByteArray &list)
{
    return "{'openingHoursSpecification': [" + list + "]}";
}

// Gives access to the record behind a value, so tests can look at rules that the public interface
// does not show. The cast compiles whatever the layout of OpeningHours is, so it must be revisited
// if a member is added or the pointer type changes. Dereferencing this pointer type does not
// detach, so the caller sees the record in use; the reference is good only while the value keeps
// it. The pointer must not be null, and oddObjects() relies on that for Null values too.
OpeningHoursPrivate &privateOf(OpeningHours &oh)
{
    // The record is the one member of the value.
    return **reinterpret_cast<QExplicitlySharedDataPointer<OpeningHoursPrivate> *>(&oh);
}

// Builds a random JSON value by calling itself for the contents of arrays and objects. The depth
// passed down is what ends the recursion: above 4 only kinds 0 to 4 can be drawn, which are all
// scalars, so containers occur at depths 0 to 4 and the deepest scalars sit at depth 5.
QJsonValue randomValue(QRandomGenerator &random, int depth)
{
    // Usable and unusable values are mixed on purpose: a real time next to 25:99, a real date next
    // to 30 February, a bare day next to an address. The last string is not ASCII, hence
    // fromUtf8() where one is picked.
    static const char *const strings[] = {"", "09:00", "25:99", "2024-02-30", "2024-12-24", "Monday", "https://schema.org/Friday",
                                          "PublicHolidays", "OpeningHoursSpecification", "Mo-Fr 08:00-18:00", "Mo 10:00-", "\xe2\x80\x93"};
    const int kind = random.bounded(depth > 4 ? 5 : 7);
    switch (kind) {
    case 0:
        return QJsonValue();
    case 1:
        return random.bounded(2) == 1;
    case 2:
        // The double overload draws from 0 up to but not including 200000, so the result lies from
        // -100000 to just under 100000 and usually has a fraction.
        return random.bounded(200000.0) - 100000.0;
    // Two of the kinds lead to strings, which makes them twice as likely as any other kind; most
    // of the members the import reads are strings.
    case 3:
    case 4:
        return QString::fromUtf8(strings[random.bounded(static_cast<int>(std::size(strings)))]);
    case 5: {
        QJsonArray array;
        // The length is drawn once, in the loop's initialiser, and gives 0 to 4 elements. Drawing
        // it in the condition would change the limit on every turn.
        for (int i = random.bounded(5); i > 0; --i) {
            array.append(randomValue(random, depth + 1));
        }
        return array;
    }
    default: {
        static const char *const keys[] = {"@type", "opens", "closes", "validFrom", "validThrough", "dayOfWeek", "openingHours",
                                           "openingHoursSpecification", "specialOpeningHoursSpecification"};
        QJsonObject object;
        // Up to five members are inserted. A key drawn twice replaces its earlier value, so the
        // object can end up smaller than the number drawn.
        for (int i = random.bounded(6); i > 0; --i) {
            object.insert(QLatin1String(keys[random.bounded(static_cast<int>(std::size(keys)))]), randomValue(random, depth + 1));
        }
        return object;
    }
    }
}

}

// Checks the import of opening hours from JSON-LD at three levels: the normalized text and error
// it yields, the state it gives at a point in time, and the rules stored in the record. Qt Test
// runs the private slots as tests and feeds import() and meaning() from the slots of the same name
// ending in _data, so these pairs must be renamed together.
class JsonLdTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the JSON, the text expected from normalizedExpression() and the expected
    // error. An empty text goes with Null, when nothing usable was found, or with SyntaxError.
    // MissingRegion comes with a text, because the rules themselves were understood.
    void import_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("normalized");
        QTest::addColumn<OpeningHours::Error>("error");

        // Having none of the known keys is not an error in the input: the result is Null, as for a
        // value without rules, and not SyntaxError.
        QTest::newRow("keys: none") << QByteArray("{}") << QByteArray() << OpeningHours::Null;
        QTest::newRow("keys: others only") << QByteArray("{'@type': 'Place', 'name': 'Bakery'}") << QByteArray() << OpeningHours::Null;

        // Rules from the text keep their short form, while those made from entries carry a written
        // "open" in the rows below.
        QTest::newRow("text: string") << QByteArray("{'openingHours': 'Mo-Fr 08:00-18:00'}") << QByteArray("Mo-Fr 08:00-18:00")
                                      << OpeningHours::NoError;
        QTest::newRow("text: array") << QByteArray("{'openingHours': ['Mo 10:00-12:00', 'Tu 12:00-14:00']}")
                                     << QByteArray("Mo 10:00-12:00; Tu 12:00-14:00") << OpeningHours::NoError;
        // Empty strings, numbers and nulls must drop out before the parts are joined. If they were
        // joined too, stray separators would reach the parser.
        QTest::newRow("text: array with gaps") << QByteArray("{'openingHours': ['', 'Mo 10:00-12:00', '', 5, null, 'Tu 12:00-14:00', '']}")
                                               << QByteArray("Mo 10:00-12:00; Tu 12:00-14:00") << OpeningHours::NoError;
        QTest::newRow("text: empty array") << QByteArray("{'openingHours': []}") << QByteArray() << OpeningHours::Null;
        // The number is not turned into the text "8" and parsed; it counts as no text, so the
        // result is Null and not a syntax error.
        QTest::newRow("text: number") << QByteArray("{'openingHours': 8}") << QByteArray() << OpeningHours::Null;
        QTest::newRow("text: syntax error") << QByteArray("{'openingHours': 'Mo 10:00-12:00 ]]'}") << QByteArray()
                                            << OpeningHours::SyntaxError;
        // The error of the text wins over the usable entry, and the normalized text is empty even
        // though rules exist; syntaxErrorKeepsRules() looks at those. In these rows + binds
        // tighter than <<, so the whole concatenation fills one column.
        QTest::newRow("text: syntax error kept with rules") << QByteArray("{'openingHours': 'Mo 10:00-12:00 ]]', 'openingHoursSpecification': [") + entry("") + "]}"
                                                            << QByteArray() << OpeningHours::SyntaxError;
        // The rule is kept and written out, but which days PH stands for depends on a region that
        // the JSON does not give.
        QTest::newRow("text: holiday needs region") << QByteArray("{'openingHours': 'PH off'}") << QByteArray("PH off")
                                                    << OpeningHours::MissingRegion;

        // A day may be a full address, with https here and http two rows down, or a bare name as
        // in the next row. All of them end up as the same two-letter day.
        QTest::newRow("entry: day address") << specs(entry("'dayOfWeek': 'https://schema.org/Monday'")) << QByteArray("Mo 09:00-17:00 open")
                                           << OpeningHours::NoError;
        QTest::newRow("entry: bare day") << specs(entry("'dayOfWeek': 'Sunday'")) << QByteArray("Su 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: after the text") << QByteArray("{'openingHours': 'Sa 10:00-14:00', 'openingHoursSpecification': [")
                                                     + entry("'dayOfWeek': 'http://schema.org/Monday'") + "]}"
                                              << QByteArray("Sa 10:00-14:00; Mo 09:00-17:00 open") << OpeningHours::NoError;
        // Without a dayOfWeek member the entry holds for all days and no weekday is written. This
        // differs from a dayOfWeek that is present but unreadable, which drops the entry.
        QTest::newRow("entry: every day") << specs(entry("")) << QByteArray("09:00-17:00 open") << OpeningHours::NoError;
        // Seconds are cut off, not rounded: 09:15:59 stays 09:15, where rounding would give 09:16.
        QTest::newRow("entry: seconds dropped") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '09:15:59', 'closes': '17:45:01'}")
                                               << QByteArray("09:15-17:45 open") << OpeningHours::NoError;
        // A closing time of 00:00 means the end of the day when the opening time is something
        // else. Only the pair 00:00 and 00:00 stands for closed days.
        QTest::newRow("entry: closes at midnight") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '18:00', 'closes': '00:00'}")
                                                  << QByteArray("18:00-24:00 open") << OpeningHours::NoError;
        // Both dates lie in the same month, so the year and month are written once. In the next
        // row the range crosses into 2025, and both ends need their own year.
        QTest::newRow("entry: validity") << specs(entry("'validFrom': '2024-12-24', 'validThrough': '2024-12-26'"))
                                        << QByteArray("2024 Dec 24-26 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: validity over the year") << specs(entry("'validFrom': '2024-12-24', 'validThrough': '2025-01-02', 'dayOfWeek': 'Friday'"))
                                                      << QByteArray("2024 Dec 24-2025 Jan 02 Fr 09:00-17:00 open") << OpeningHours::NoError;
        // The special list comes first in the JSON but last in the result. Position in the JSON
        // cannot decide this, as QJsonObject keeps its keys sorted. The order matters because a
        // later rule after "; " takes over the days it covers from earlier ones.
        QTest::newRow("entry: special ones last") << QByteArray("{'specialOpeningHoursSpecification': [") + entry("'dayOfWeek': 'Tuesday'")
                                                        + "], 'openingHoursSpecification': [" + entry("'dayOfWeek': 'Monday'") + "]}"
                                                 << QByteArray("Mo 09:00-17:00 open; Tu 09:00-17:00 open") << OpeningHours::NoError;
        // Entries of one list are joined with ", ", which adds hours to the earlier rules instead
        // of replacing them. They stay in the order of the list, so Friday comes before Monday.
        QTest::newRow("entry: two in order") << specs(entry("'dayOfWeek': 'Friday'") + "," + entry("'dayOfWeek': 'Monday'"))
                                            << QByteArray("Fr 09:00-17:00 open, Mo 09:00-17:00 open") << OpeningHours::NoError;
        // Here the separator decides the meaning: with "; " the afternoon rule would replace the
        // morning one, and Monday would be open from 14:00 to 18:00 only. The split rows of
        // meaning_data() check the same case by evaluating it.
        QTest::newRow("entry: morning and afternoon") << specs(hours("09:00", "12:00", "'dayOfWeek': 'Monday'") + "," + hours("14:00", "18:00", "'dayOfWeek': 'Monday'"))
                                                     << QByteArray("Mo 09:00-12:00 open, Mo 14:00-18:00 open") << OpeningHours::NoError;
        // An entry whose dates differ from those before it starts with "; " and takes over, while
        // the next one with the same dates adds to it. On 24 December 2026 the hours are therefore
        // 10:00-12:00 and 14:00-16:00, without the general 09:00-17:00.
        QTest::newRow("entry: other dates take over") << specs(entry("") + "," + hours("10:00", "12:00", "'validFrom': '2026-12-24', 'validThrough': '2026-12-24'")
                                                               + "," + hours("14:00", "16:00", "'validFrom': '2026-12-24', 'validThrough': '2026-12-24'"))
                                                      << QByteArray("09:00-17:00 open; 2026 Dec 24 10:00-12:00 open, 2026 Dec 24 14:00-16:00 open")
                                                      << OpeningHours::NoError;
        // Adding up stops at the border between the lists: the first special entry follows "; "
        // although neither list has dates, and the second special one follows ", " again.
        QTest::newRow("entry: adding up in each list") << QByteArray("{'openingHoursSpecification': [") + entry("'dayOfWeek': 'Monday'") + "," + entry("'dayOfWeek': 'Tuesday'")
                                                               + "], 'specialOpeningHoursSpecification': [" + entry("'dayOfWeek': 'Wednesday'") + ","
                                                               + entry("'dayOfWeek': 'Thursday'") + "]}"
                                                       << QByteArray("Mo 09:00-17:00 open, Tu 09:00-17:00 open; We 09:00-17:00 open, Th 09:00-17:00 open")
                                                       << OpeningHours::NoError;
        // Each start date without an end becomes two rules, one for the rest of 2025 and one for
        // 2026 onwards. Both rules of the second entry need ", ": a "; " before its 2026+ part
        // would wipe out the mornings from 2026 on.
        QTest::newRow("entry: one-sided dates adding up") << specs(hours("09:00", "12:00", "'validFrom': '2025-03-15'") + "," + hours("14:00", "18:00", "'validFrom': '2025-03-15'"))
                                                          << QByteArray("2025 Mar 15-2025 Dec 31 09:00-12:00 open; 2026+ 09:00-12:00 open, "
                                                                        "2025 Mar 15-2025 Dec 31 14:00-18:00 open, 2026+ 14:00-18:00 open")
                                                          << OpeningHours::NoError;

        // An unusable entry is dropped by itself; the good one after it is still imported and no
        // error is reported.
        QTest::newRow("skip: opens not a time") << specs("{'@type': 'OpeningHoursSpecification', 'opens': 'nine', 'closes': '17:00'},"
                                                         + entry("'dayOfWeek': 'Monday'"))
                                                << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("skip: time out of range") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '25:99', 'closes': '17:00'}")
                                                 << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: closes missing") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '09:00'}") << QByteArray()
                                              << OpeningHours::Null;
        QTest::newRow("skip: time as number") << specs("{'@type': 'OpeningHoursSpecification', 'opens': 9, 'closes': 17}") << QByteArray()
                                              << OpeningHours::Null;
        // The type is compared exactly, including case. As the next row shows, its full address is
        // not accepted either, although days may be given that way.
        QTest::newRow("skip: type in lower case") << specs("{'@type': 'openingHoursSpecification', 'opens': '09:00', 'closes': '17:00'}")
                                                  << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: type as address") << specs("{'@type': 'https://schema.org/OpeningHoursSpecification', 'opens': '09:00', 'closes': '17:00'}")
                                               << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: type missing") << specs("{'opens': '09:00', 'closes': '17:00'}") << QByteArray() << OpeningHours::Null;
        // Elements of the wrong kind are passed over one at a time, so the entry at the end of the
        // list is still found.
        QTest::newRow("skip: elements not objects") << specs("5, 'x', null, [], " + entry("'dayOfWeek': 'Monday'"))
                                                    << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        // A string under this key is not read as opening-hours text, even though the same string
        // would be valid under openingHours.
        QTest::newRow("skip: specifications a string") << QByteArray("{'openingHoursSpecification': 'Mo 09:00-17:00'}") << QByteArray()
                                                       << OpeningHours::Null;
        QTest::newRow("skip: specifications a number") << QByteArray("{'specialOpeningHoursSpecification': 7}") << QByteArray() << OpeningHours::Null;

        // A single node stands for a list of one.
        QTest::newRow("single: entry") << QByteArray("{'openingHoursSpecification': ") + entry("'dayOfWeek': 'Monday'") + "}"
                                               << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("single: special entry") << QByteArray("{'openingHoursSpecification': [") + entry("'dayOfWeek': 'Monday'")
                                                              + "], 'specialOpeningHoursSpecification': "
                                                              + hours("00:00", "00:00", "'validFrom': '2026-12-25', 'validThrough': '2026-12-25'") + "}"
                                                       << QByteArray("Mo 09:00-17:00 open; 2026 Dec 25 off") << OpeningHours::NoError;
        // The rule from the text is written with its state here, unlike in the row "entry: after
        // the text", where the days of the two rules differ. Neighbouring rules can merge when a
        // text is parsed, as textArrayJoins() shows, and import() requires this text to read back
        // unchanged.
        QTest::newRow("single: after the text") << QByteArray("{'openingHours': 'Sa 10:00-14:00', 'openingHoursSpecification': ") + entry("") + "}"
                                                << QByteArray("Sa 10:00-14:00 open; 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("text: same days as an entry") << QByteArray("{'openingHours': 'Mo 10:00-12:00', 'openingHoursSpecification': ")
                                                             + entry("'dayOfWeek': 'Monday'") + "}"
                                                      << QByteArray("Mo 10:00-12:00 open; Mo 09:00-17:00 open") << OpeningHours::NoError;
        // The C++ escape \\\" leaves \" in the JSON, which the parser turns into a plain quote
        // around the comment. A rule that has a comment gets no added "open", in contrast to the
        // two rows before.
        QTest::newRow("text: comment kept apart") << QByteArray("{'openingHours': 'Mo 10:00-12:00 \\\"by appointment\\\"', 'openingHoursSpecification': ")
                                                          + entry("") + "}"
                                                   << QByteArray("Mo 10:00-12:00 \"by appointment\"; 09:00-17:00 open") << OpeningHours::NoError;
        // Leaving out the list does not relax the check of the type: a single object without @type
        // is skipped like one in an array.
        QTest::newRow("single: not of the type") << QByteArray("{'openingHoursSpecification': {'opens': '09:00', 'closes': '17:00'}}")
                                                 << QByteArray() << OpeningHours::Null;

        // Both times at midnight close the days; a closing minute before midnight is the end of the day.
        QTest::newRow("closed: one day") << specs(hours("00:00", "00:00", "'validFrom': '2026-12-25', 'validThrough': '2026-12-25'"))
                                         << QByteArray("2026 Dec 25 off") << OpeningHours::NoError;
        // Midnight with seconds counts as midnight too, so this is a closure and not an opening
        // from 00:00 to 24:00.
        QTest::newRow("closed: days over the year") << specs(hours("00:00:00", "00:00:00", "'validFrom': '2026-12-24', 'validThrough': '2027-01-01'"))
                                                    << QByteArray("2026 Dec 24-2027 Jan 01 off") << OpeningHours::NoError;
        // The closure has no dates, like the entry before it, so it joins with ", ". Several days
        // of one entry are written with a comma and no space, which keeps them apart from the rule
        // separator.
        QTest::newRow("closed: a weekday") << specs(entry("'dayOfWeek': ['Monday', 'Tuesday']") + "," + hours("00:00", "00:00", "'dayOfWeek': 'Sunday'"))
                                           << QByteArray("Mo,Tu 09:00-17:00 open, Su off") << OpeningHours::NoError;
        // The closure comes after the text and is set off with "; ", so it overrides the regular
        // hours on 25 and 26 December 2026.
        QTest::newRow("closed: after the text") << QByteArray("{'openingHours': 'Mo-Sa 08:00-20:00', 'openingHoursSpecification': [")
                                                       + hours("00:00", "00:00", "'validFrom': '2026-12-25', 'validThrough': '2026-12-26'") + "]}"
                                                << QByteArray("Mo-Sa 08:00-20:00; 2026 Dec 25-26 off") << OpeningHours::NoError;
        QTest::newRow("closed: every day") << specs(hours("00:00", "00:00")) << QByteArray("off") << OpeningHours::NoError;
        // Opening at 00:00 alone does not make a closure; the closing time has to be midnight
        // written as 00:00 too. Both 23:59 and, in the next row, 24:00 mean open all day.
        QTest::newRow("open: all day to 23:59") << specs(hours("00:00", "23:59", "'dayOfWeek': 'Saturday'")) << QByteArray("Sa 00:00-24:00 open")
                                                << OpeningHours::NoError;
        QTest::newRow("open: all day to 24:00") << specs(hours("00:00", "24:00", "'dayOfWeek': 'Saturday'")) << QByteArray("Sa 00:00-24:00 open")
                                                << OpeningHours::NoError;
        QTest::newRow("end of day: 23:59") << specs(hours("18:00", "23:59")) << QByteArray("18:00-24:00 open") << OpeningHours::NoError;
        // The seconds go first, which leaves 23:59, and that is then taken as 24:00 as in the row
        // above.
        QTest::newRow("end of day: 23:59:59") << specs(hours("18:00", "23:59:59")) << QByteArray("18:00-24:00 open") << OpeningHours::NoError;
        QTest::newRow("end of day: 24:00") << specs(hours("18:00", "24:00")) << QByteArray("18:00-24:00 open") << OpeningHours::NoError;
        QTest::newRow("end of day: 24:00:00") << specs(hours("18:00", "24:00:00")) << QByteArray("18:00-24:00 open") << OpeningHours::NoError;
        // A closing time earlier than the opening time is kept: the opening runs into the next
        // day, from 18:00 to 02:00.
        QTest::newRow("end of day: past midnight") << specs(hours("18:00", "02:00")) << QByteArray("18:00-02:00 open") << OpeningHours::NoError;
        // 24:00 is accepted as a closing time only. It is also the latest one: in the next row
        // 24:30 is refused and not wrapped round to 00:30.
        QTest::newRow("skip: opens at 24:00") << specs(hours("24:00", "02:00")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: closes after 24:00") << specs(hours("18:00", "24:30")) << QByteArray() << OpeningHours::Null;

        // All days of an entry go into one rule, not one rule per day, and the three ways of
        // writing a day may be mixed.
        QTest::newRow("days: array") << specs(entry("'dayOfWeek': ['Monday', 'https://schema.org/Wednesday', 'http://schema.org/Friday']"))
                                     << QByteArray("Mo,We,Fr 09:00-17:00 open") << OpeningHours::NoError;
        // Days are neither sorted nor folded into a range: Sunday and Saturday stay Su,Sa and do
        // not become Sa-Su.
        QTest::newRow("days: array in its order") << specs(entry("'dayOfWeek': ['Sunday', 'Saturday']"))
                                                  << QByteArray("Su,Sa 09:00-17:00 open") << OpeningHours::NoError;
        // Unknown elements are dropped as long as one readable day is left. In the next row none
        // is left, and the whole entry goes, since a rule without days would hold for all of them.
        QTest::newRow("days: array with unknown entries") << specs(entry("'dayOfWeek': ['Funday', 'Tuesday', 3, '']"))
                                                          << QByteArray("Tu 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: array of unknown entries") << specs(entry("'dayOfWeek': ['Funday', 3]")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("days: object") << specs(entry("'dayOfWeek': {'@id': 'https://schema.org/Monday'}")) << QByteArray("Mo 09:00-17:00 open")
                                      << OpeningHours::NoError;
        // Objects and strings may stand side by side in an array, and the '@id' of an object may
        // be a bare name as well as an address.
        QTest::newRow("days: objects in an array") << specs(entry("'dayOfWeek': [{'@id': 'http://schema.org/Tuesday'}, 'Thursday', {'@id': 'Saturday'}]"))
                                                   << QByteArray("Tu,Th,Sa 09:00-17:00 open") << OpeningHours::NoError;
        // Only '@id' is read from an object. A 'name' does not count, even when it holds a valid
        // day.
        QTest::newRow("days: object without address") << specs(entry("'dayOfWeek': {'name': 'Monday'}")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("days: object of unknown address") << specs(entry("'dayOfWeek': {'@id': 'https://schema.org/Someday'}")) << QByteArray()
                                                         << OpeningHours::Null;
        // Days that are given but cannot be read skip the entry instead of opening it every day.
        QTest::newRow("days: empty array") << specs(entry("'dayOfWeek': []")) << QByteArray() << OpeningHours::Null;
        // A member set to null is present, which is not the same as a missing member: code that
        // treated the two alike would open this entry every day. The second entry shows that only
        // the first is skipped.
        QTest::newRow("days: null") << specs(entry("'dayOfWeek': null") + "," + entry("'dayOfWeek': 'Friday'")) << QByteArray("Fr 09:00-17:00 open")
                                    << OpeningHours::NoError;
        QTest::newRow("days: boolean") << specs(entry("'dayOfWeek': true")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("days: unknown name") << specs(entry("'dayOfWeek': 'Funday'")) << QByteArray() << OpeningHours::Null;
        // Day names are matched with their case, so 'monday' is as unknown as 'Funday'.
        QTest::newRow("days: lower case") << specs(entry("'dayOfWeek': 'monday'") + "," + entry("'dayOfWeek': 'Monday'"))
                                          << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: empty string") << specs(entry("'dayOfWeek': ''")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("days: number") << specs(entry("'dayOfWeek': 1")) << QByteArray() << OpeningHours::Null;
        // Public holidays are written as PH and lead to MissingRegion until a region is known. The
        // rule is kept, so the text is not empty.
        QTest::newRow("days: public holidays") << specs(entry("'dayOfWeek': 'https://schema.org/PublicHolidays'"))
                                               << QByteArray("PH 09:00-17:00 open") << OpeningHours::MissingRegion;
        QTest::newRow("days: public holidays bare") << specs(entry("'dayOfWeek': ['Saturday', 'PublicHolidays']"))
                                                    << QByteArray("Sa,PH 09:00-17:00 open") << OpeningHours::MissingRegion;

        // Dates that are given but cannot be read skip the entry instead of opening it all year.
        QTest::newRow("dates: impossible") << specs(entry("'validFrom': '2024-02-30', 'validThrough': '2024-13-01'")) << QByteArray()
                                           << OpeningHours::Null;
        // One unreadable date is enough to skip the entry, even though the other is fine. Using
        // just the good one would stretch the entry to all dates before the end of 2024.
        QTest::newRow("dates: first not a date") << specs(entry("'validFrom': 'soon', 'validThrough': '2024-12-31'") + "," + entry("'dayOfWeek': 'Monday'"))
                                                 << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        // 2024 is a leap year, but its February still ends on the 29th. The date is refused and
        // not moved to the nearest real day.
        QTest::newRow("dates: last impossible") << specs(entry("'validFrom': '2024-02-01', 'validThrough': '2024-02-30'")) << QByteArray()
                                                << OpeningHours::Null;
        QTest::newRow("dates: empty") << specs(entry("'validThrough': ''")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("dates: null") << specs(entry("'validFrom': null")) << QByteArray() << OpeningHours::Null;
        // The digits would make a date if read as text, but a number is not converted, just as
        // with times and days.
        QTest::newRow("dates: number") << specs(entry("'validFrom': 20240101")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("dates: array") << specs(entry("'validFrom': ['2024-01-01']")) << QByteArray() << OpeningHours::Null;
        // A year the expression text cannot write ("2000" reads as a time of day) cannot be kept either.
        QTest::newRow("dates: year not writable") << specs(entry("'validFrom': '2000-05-01', 'validThrough': '2000-05-31'")) << QByteArray()
                                                  << OpeningHours::Null;
        // Only the date as written counts. If the offset were applied, midnight at +01:00 on 24
        // December would be 23:00 UTC on the 23rd, and the range would start a day early.
        QTest::newRow("dates: with a time of day") << specs(entry("'validFrom': '2024-12-24T00:00:00+01:00', 'validThrough': '2024-12-26T23:59:59+01:00'"))
                                                   << QByteArray("2024 Dec 24-26 09:00-17:00 open") << OpeningHours::NoError;

        // A range open on one side, written in shapes that read back.
        QTest::newRow("from: a day") << specs(entry("'validFrom': '2025-03-15'"))
                                     << QByteArray("2025 Mar 15-2025 Dec 31 09:00-17:00 open; 2026+ 09:00-17:00 open") << OpeningHours::NoError;
        // A start on 1 January leaves no partial first year, so a single rule with 2025+ is
        // enough.
        QTest::newRow("from: the first of the year") << specs(entry("'validFrom': '2025-01-01', 'dayOfWeek': ['Monday', 'Friday']"))
                                                     << QByteArray("2025+ Mo,Fr 09:00-17:00 open") << OpeningHours::NoError;
        // The rest of the first year is one day here, so it is written as a date and not as a
        // range from 31 December to itself.
        QTest::newRow("from: the last of the year") << specs(entry("'validFrom': '2025-12-31', 'dayOfWeek': 'Wednesday'"))
                                                    << QByteArray("2025 Dec 31 We 09:00-17:00 open; 2026+ We 09:00-17:00 open") << OpeningHours::NoError;
        // Both parts must repeat the weekday and the closure. If the 2026+ part lost its Su, it
        // would close all days from 2026 on.
        QTest::newRow("from: closed") << specs(hours("00:00", "00:00", "'validFrom': '2025-06-01', 'dayOfWeek': 'Sunday'"))
                                      << QByteArray("2025 Jun 01-2025 Dec 31 Su off; 2026+ Su off") << OpeningHours::NoError;
        // The second part would have to start at 2100, a year that cannot be written. The entry is
        // dropped as a whole, as keeping only the 2099 part would make it end after that year.
        QTest::newRow("from: next year not writable") << specs(entry("'validFrom': '2099-06-01'")) << QByteArray() << OpeningHours::Null;
        // With only an end date, the range starts at a 1 January without a year. It is meant to
        // cover earlier years too, which the "through" rows of meaning_data() check for 2019 and
        // 2023.
        QTest::newRow("through: a day") << specs(entry("'validThrough': '2024-11-26'")) << QByteArray("Jan 01-2024 Nov 26 09:00-17:00 open")
                                        << OpeningHours::NoError;
        QTest::newRow("through: new year") << specs(entry("'validThrough': '2025-01-01', 'dayOfWeek': 'Monday'"))
                                           << QByteArray("Jan 01-2025 Jan 01 Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("through: closed") << specs(hours("00:00", "00:00", "'validThrough': '2024-12-31'")) << QByteArray("Jan 01-2024 Dec 31 off")
                                         << OpeningHours::NoError;
    }
    // Runs once per row of import_data(). The text is compared before the error, so a failing row
    // first shows which rules were made.
    void import()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, normalized);
        QFETCH(OpeningHours::Error, error);
        const OpeningHours oh = OpeningHours::fromJsonLd(parseObject(json));
        QCOMPARE(oh.normalizedExpression(), normalized);
        QCOMPARE(oh.error(), error);
        // Rows with an empty text have nothing to read back. For the others the error must survive
        // as well, for instance MissingRegion for a text with PH.
        if (!normalized.isEmpty()) {
            // Saved as text and read again, the value stays what the import made.
            const OpeningHours reread(normalized);
            QCOMPARE(reread.normalizedExpression(), normalized);
            QCOMPARE(reread.error(), error);
        }
    }

    // What the shapes of the import mean when evaluated.
    void meaning_data()
    {
        // Each row gives a JSON text, a local time and the state expected then. Most times are
        // noon, which lies inside the default hours of entry(), 09:00 to 17:00, so a closed result
        // must come from dates or days and not from the clock.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<Interval::State>("state");

        const QByteArray closedOnChristmas = "{'openingHoursSpecification': [" + entry("") + "], 'specialOpeningHoursSpecification': ["
            + hours("00:00", "00:00", "'validFrom': '2026-12-25', 'validThrough': '2026-12-25'") + "]}";
        QTest::newRow("closure: the day before") << closedOnChristmas << QDateTime(QDate(2026, 12, 24), QTime(12, 0)) << Interval::Open;
        QTest::newRow("closure: the day") << closedOnChristmas << QDateTime(QDate(2026, 12, 25), QTime(12, 0)) << Interval::Closed;
        QTest::newRow("closure: the day after") << closedOnChristmas << QDateTime(QDate(2026, 12, 26), QTime(12, 0)) << Interval::Open;
        // The undated entry follows the dated closure in the same list. If the list order were
        // kept and the later rule took over, 25 December would be open at noon; the closure has to
        // hold wherever it is listed.
        const QByteArray closureFirst = specs(hours("00:00", "00:00", "'validFrom': '2026-12-25', 'validThrough': '2026-12-25'") + "," + entry(""));
        QTest::newRow("closure listed first: the day") << closureFirst << QDateTime(QDate(2026, 12, 25), QTime(12, 0)) << Interval::Closed;
        QTest::newRow("closure listed first: the day after") << closureFirst << QDateTime(QDate(2026, 12, 26), QTime(12, 0)) << Interval::Open;

        // 14 and 21 December 2026 are both Mondays. On the 14th, 10:00 and 15:00 must both be open
        // and 13:00 closed, which fails if one entry replaces the other or the two are merged into
        // one span. On the 21st the dated closure overrides both.
        const QByteArray split = specs(hours("09:00", "12:00", "'dayOfWeek': 'Monday'") + "," + hours("14:00", "18:00", "'dayOfWeek': 'Monday'")
                                       + "," + hours("00:00", "00:00", "'validFrom': '2026-12-21', 'validThrough': '2026-12-21'"));
        QTest::newRow("split: the morning") << split << QDateTime(QDate(2026, 12, 14), QTime(10, 0)) << Interval::Open;
        QTest::newRow("split: the break") << split << QDateTime(QDate(2026, 12, 14), QTime(13, 0)) << Interval::Closed;
        QTest::newRow("split: the afternoon") << split << QDateTime(QDate(2026, 12, 14), QTime(15, 0)) << Interval::Open;
        QTest::newRow("split: closed that day") << split << QDateTime(QDate(2026, 12, 21), QTime(10, 0)) << Interval::Closed;
        // The dates in 2025 fall into the first part of each entry and those in 2031 into the
        // 2026+ part, so the morning and the afternoon are checked in both.
        const QByteArray splitFrom = specs(hours("09:00", "12:00", "'validFrom': '2025-03-15'") + "," + hours("14:00", "18:00", "'validFrom': '2025-03-15'"));
        QTest::newRow("split from: the morning") << splitFrom << QDateTime(QDate(2025, 3, 17), QTime(10, 0)) << Interval::Open;
        QTest::newRow("split from: the afternoon") << splitFrom << QDateTime(QDate(2025, 3, 17), QTime(15, 0)) << Interval::Open;
        QTest::newRow("split from: a morning years later") << splitFrom << QDateTime(QDate(2031, 3, 17), QTime(10, 0)) << Interval::Open;
        QTest::newRow("split from: an afternoon years later") << splitFrom << QDateTime(QDate(2031, 3, 17), QTime(15, 0)) << Interval::Open;

        // These times sit at the edges of the two parts: the days around 15 March 2025, and 31
        // December 2025 with 1 January 2026, where the first part hands over to the second. 1 June
        // 2024 and 14 March 2040 would get the wrong answer if month and day were compared without
        // the year.
        const QByteArray from = specs(entry("'validFrom': '2025-03-15'"));
        QTest::newRow("from: the day before") << from << QDateTime(QDate(2025, 3, 14), QTime(12, 0)) << Interval::Closed;
        QTest::newRow("from: a year before") << from << QDateTime(QDate(2024, 6, 1), QTime(12, 0)) << Interval::Closed;
        QTest::newRow("from: the day") << from << QDateTime(QDate(2025, 3, 15), QTime(12, 0)) << Interval::Open;
        QTest::newRow("from: the last of the year") << from << QDateTime(QDate(2025, 12, 31), QTime(12, 0)) << Interval::Open;
        QTest::newRow("from: the next year") << from << QDateTime(QDate(2026, 1, 1), QTime(12, 0)) << Interval::Open;
        QTest::newRow("from: years later") << from << QDateTime(QDate(2040, 3, 14), QTime(12, 0)) << Interval::Open;

        // Later, the other rules apply again.
        const QByteArray through = "{'openingHours': 'Mo-Su 12:00-13:00 unknown', 'openingHoursSpecification': [" + entry("'validThrough': '2024-11-26'") + "]}";
        // Noon is covered by both the text, which says unknown, and the entry, which says open, so
        // the state tells which rule applied. Open is expected up to 26 November 2024 and Unknown
        // from the 27th.
        QTest::newRow("through: years before") << through << QDateTime(QDate(2019, 7, 1), QTime(12, 0)) << Interval::Open;
        QTest::newRow("through: the last of a year before") << through << QDateTime(QDate(2023, 12, 31), QTime(12, 0)) << Interval::Open;
        QTest::newRow("through: the day") << through << QDateTime(QDate(2024, 11, 26), QTime(12, 0)) << Interval::Open;
        QTest::newRow("through: the day after") << through << QDateTime(QDate(2024, 11, 27), QTime(12, 0)) << Interval::Unknown;
        QTest::newRow("through: the next year") << through << QDateTime(QDate(2025, 1, 1), QTime(12, 0)) << Interval::Unknown;

        // The daily hours come from the text and only Sundays from June 2026 are closed. 31 May
        // 2026 is the last Sunday before that. The Monday in 2030 makes sure the part for later
        // years is still limited to Sundays.
        const QByteArray week = "{'openingHours': 'Mo-Su 08:00-20:00', 'openingHoursSpecification': ["
            + hours("00:00", "00:00", "'validFrom': '2026-06-01', 'dayOfWeek': 'Sunday'") + "]}";
        QTest::newRow("closed from: a Sunday before") << week << QDateTime(QDate(2026, 5, 31), QTime(12, 0)) << Interval::Open;
        QTest::newRow("closed from: a Sunday after") << week << QDateTime(QDate(2026, 6, 7), QTime(12, 0)) << Interval::Closed;
        QTest::newRow("closed from: a Sunday years after") << week << QDateTime(QDate(2030, 6, 2), QTime(12, 0)) << Interval::Closed;
        QTest::newRow("closed from: a Monday after") << week << QDateTime(QDate(2030, 6, 3), QTime(12, 0)) << Interval::Open;
    }
    // Evaluates the imported value at the row's time. The error must be NoError first, so rows
    // with public holidays, which need a region, do not fit in here.
    void meaning()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, time);
        QFETCH(Interval::State, state);
        const OpeningHours oh = OpeningHours::fromJsonLd(parseObject(json));
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(oh.interval(time).state(), state);
    }

    // The expected value is parsed from the joined text instead of being spelled out, so the test
    // holds whatever form the parser gives to merged rules. The empty string in the middle must
    // leave no trace.
    void textArrayJoins()
    {
        const OpeningHours joined = OpeningHours::fromJsonLd(parseObject("{'openingHours': ['Mo 10:00-12:00', '', 'Mo 14:00-16:00']}"));
        const OpeningHours expected(QByteArray("Mo 10:00-12:00; Mo 14:00-16:00"));
        // Joining happens before parsing, so the two parts merge as one text would.
        QCOMPARE(joined.normalizedExpression(), expected.normalizedExpression());
        QCOMPARE(joined.error(), expected.error());
    }

    // Looks at the rule object itself, where a wrong field could go unnoticed in the text. The
    // entry uses dates, a day and times at once, so three selectors must be set and the others
    // must stay empty.
    void specificationRule()
    {
        OpeningHours oh = OpeningHours::fromJsonLd(
            parseObject(specs(entry("'validFrom': '2024-03-01', 'validThrough': '2024-04-15', 'dayOfWeek': 'Thursday'"))));
        // This refers into the record of oh, so oh has to stay alive and unchanged while the rules
        // are examined.
        const auto &rules = privateOf(oh).rules;
        QCOMPARE(rules.size(), std::size_t(1));
        const Rule &rule = *rules.front();
        QCOMPARE(rule.state, Interval::Open);
        QVERIFY(!rule.writtenAsOff);
        QCOMPARE(rule.ruleType, Rule::NormalRule);
        QVERIFY(rule.comment.isEmpty());
        // Selectors are linked lists. A null next after the first element proves that the entry
        // gave exactly one time range; the dates and the weekday are checked the same way below.
        QVERIFY(rule.timeSelector && !rule.timeSelector->next);
        // The extra parentheses are needed because QCOMPARE is a macro: the commas inside the
        // braces would otherwise split the value into several arguments.
        QCOMPARE(rule.timeSelector->begin, (Time{Time::NoEvent, 9, 0}));
        QCOMPARE(rule.timeSelector->end, (Time{Time::NoEvent, 17, 0}));
        QVERIFY(!rule.timeSelector->pointInTime && !rule.timeSelector->openEnd);
        QCOMPARE(rule.timeSelector->interval, 0);
        QVERIFY(rule.monthdaySelector && !rule.monthdaySelector->next);
        const Date &begin = rule.monthdaySelector->begin;
        const Date &end = rule.monthdaySelector->end;
        QCOMPARE(begin.year, 2024);
        QCOMPARE(begin.month, 3);
        QCOMPARE(begin.day, 1);
        QCOMPARE(end.year, 2024);
        QCOMPARE(end.month, 4);
        QCOMPARE(end.day, 15);
        QVERIFY(rule.weekdaySelector && !rule.weekdaySelector->next);
        // A single day is stored as a range that begins and ends on the same day, with Thursday as
        // 4.
        QCOMPARE(int(rule.weekdaySelector->beginDay), 4);
        QCOMPARE(int(rule.weekdaySelector->endDay), 4);
        // The years belong to the dates of the monthday selector, so a range with both ends must
        // not fill the year selector as well.
        QVERIFY(!rule.yearSelector && !rule.weekSelector);
    }

    // A broken text does not throw away the entries: their rules stay in the record, although the
    // error hides them from the normalized text.
    void syntaxErrorKeepsRules()
    {
        OpeningHours oh = OpeningHours::fromJsonLd(
            parseObject("{'openingHours': 'Mo 10:00-12:00 ]]', 'openingHoursSpecification': [" + entry("") + "," + entry("") + "]}"));
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
        // The two entries account for two rules. The comparison is not exact, so the test does not
        // settle whether the broken text leaves a rule of its own.
        QVERIFY(privateOf(oh).rules.size() >= 2);
        // Setting context later does not turn the syntax error into something else.
        oh.setLocation(52.5f, 13.4f);
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
    }

    // Imports ten thousand entries in one list and checks that none is lost, merged or reordered
    // at the end. Opening hours repeat after 24 entries and days after 7, so identical entries
    // come back every 168; the exact rule count shows that duplicates are kept.
    void manySpecifications()
    {
        QJsonArray list;
        static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int i = 0; i < 10000; ++i) {
            // The field width of 2 with a zero as fill turns 9 into 09:00. Entry 0 runs from 00:00
            // to 23:59, which is open all day and not a closure.
            list.append(QJsonObject{{QStringLiteral("@type"), QStringLiteral("OpeningHoursSpecification")},
                                    {QStringLiteral("opens"), QStringLiteral("%1:00").arg(i % 24, 2, 10, QLatin1Char('0'))},
                                    {QStringLiteral("closes"), QStringLiteral("23:59")},
                                    {QStringLiteral("dayOfWeek"), QString::fromLatin1(days[i % 7])}});
        }
        OpeningHours oh = OpeningHours::fromJsonLd(QJsonObject{{QStringLiteral("openingHoursSpecification"), list}});
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(privateOf(oh).rules.size(), std::size_t(10000));
        // All entries lack dates, so they add up with ", " and 10000 rules have 9999 separators.
        // Each has a single day, so no other commas occur.
        QCOMPARE(oh.normalizedExpression().count(", "), 9999);
        // The last index is 9999: 9999 % 24 is 15, hence 15:00, and 9999 % 7 is 3, hence Thursday.
        // The closing time 23:59 comes out as 24:00.
        QVERIFY(oh.normalizedExpression().endsWith("Th 15:00-24:00 open"));
    }

    // Arbitrary objects of the right keys and the wrong shapes give a value, never a crash; what
    // comes out is always as consistent as a parsed value.
    void oddObjects()
    {
        // The fixed seed makes each run draw the same numbers, so a failing round can be repeated.
        QRandomGenerator random(20240601);
        for (int round = 0; round < 2000; ++round) {
            const QJsonValue value = randomValue(random, 0);
            // toObject() gives an empty object for anything that is not one, so many rounds start
            // without members.
            QJsonObject obj = value.toObject();
            // Every third round, 667 in all, gets a list of four random values under this key,
            // replacing what was there. Left to chance, the import would meet a filled list far
            // less often.
            if (round % 3 == 0) {
                QJsonArray list;
                for (int i = 0; i < 4; ++i) {
                    list.append(randomValue(random, 1));
                }
                obj.insert(QStringLiteral("openingHoursSpecification"), list);
            }
            OpeningHours oh = OpeningHours::fromJsonLd(obj);
            const QByteArray text = oh.normalizedExpression();
            QVERIFY(!text.contains("ERROR"));
            // After a syntax error only the text is checked, because rules may remain, as in
            // syntaxErrorKeepsRules(). Otherwise Null and an empty rule list must go together in
            // both directions; MissingRegion, for one, needs at least one rule.
            if (oh.error() == OpeningHours::SyntaxError) {
                QVERIFY(text.isEmpty());
            } else {
                QCOMPARE(oh.error() == OpeningHours::Null, privateOf(oh).rules.empty());
            }
        }
    }

    // Each turn puts the previous object into the new one three times, so after 500 turns the
    // innermost text would be reached by 3 to the power of 500 paths. Building this is cheap
    // because Qt shares the copies, but an import that followed all nested values would not
    // finish.
    void deepObject()
    {
        QJsonObject inner{{QStringLiteral("openingHours"), QStringLiteral("Mo 10:00-12:00")}};
        for (int i = 0; i < 500; ++i) {
            inner = QJsonObject{{QStringLiteral("openingHoursSpecification"), QJsonArray{inner, QJsonArray{inner}}},
                                {QStringLiteral("dayOfWeek"), QJsonArray{inner}}};
        }
        const OpeningHours oh = OpeningHours::fromJsonLd(inner);
        // The valid text sits only at the very bottom and must not be found. The objects on the
        // way have no @type, so none of them is an entry and the result is Null.
        QCOMPARE(oh.error(), OpeningHours::Null);
        QVERIFY(oh.normalizedExpression().isEmpty());
    }
};

// Supplies a main() that needs no display. The moc file has to be included after the class,
// because Q_OBJECT is used in a source file and the generated code needs the full definition.
QTEST_GUILESS_MAIN(JsonLdTest)
#include "tst_jsonld.moc"
