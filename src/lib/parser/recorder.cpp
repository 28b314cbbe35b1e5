// SPDX-License-Identifier: LGPL-2.1-or-later
#include "recorder_p.h"

#include <algorithm>

using namespace Vantor;

// Tracks, for one reading at a time, which bytes each rule came from and which rule took in which,
// so a joined rule can still be traced to its final holder.
void DiagnosticRecorder::beginReading(const char *data, int length, bool romanceReading)
{
    text = QByteArray(data, length);
    romance = romanceReading;
    runs.clear();
    restarts.clear();
    joins.clear();
    ruleRanges.clear();
    successor.clear();
    // Frees the joined rules only once the maps keyed by their addresses are empty.
    retired.clear();
    pendingRule = {};
    mixedDayLanguages = false;
}

void DiagnosticRecorder::beginRun(int offset)
{
    runs.push_back(Run{offset, {}});
}

ByteRange DiagnosticRecorder::inReading(const SourceLocation &location) const
{
    const int offset = runs.empty() ? 0 : runs.back().offset;
    const auto clamp = [this](int position) { return std::clamp(position, 0, static_cast<int>(text.size())); };
    // Columns count from 1 within the run: offset 10 with columns 3 to 6 gives bytes 12 up to 15.
    const int begin = clamp(offset + location.firstColumn - 1);
    return {begin, std::max(begin, clamp(offset + location.lastColumn - 1))};
}

const Rule *DiagnosticRecorder::finalRule(const Rule *rule) const
{
    std::vector<const Rule *> path;
    for (auto it = successor.find(rule); it != successor.end(); it = successor.find(rule)) {
        path.push_back(rule);
        rule = it->second;
    }
    // Shortens the chain: after A to B to C, both A and B point straight at C.
    for (const Rule *step : path) {
        successor[step] = rule;
    }
    return rule;
}

void DiagnosticRecorder::ruleAdded(const Rule *rule)
{
    // Uses pendingRule as it stands now, so it must be set before this call.
    ruleRanges[rule] = pendingRule;
}

void DiagnosticRecorder::joined(const Rule *survivor, const Rule *gone)
{
    const ByteRange a = ruleRanges[survivor];
    const ByteRange b = ruleRanges[gone];
    // Spans any gap too: 3-8 and 10-15 become 3-15.
    const ByteRange both{std::min(a.begin, b.begin), std::max(a.end, b.end)};
    successor[gone] = survivor;
    joins.push_back({survivor, both});
    ruleRanges[survivor] = both;
    ruleRanges.erase(gone);
}
