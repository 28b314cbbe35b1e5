// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_TOOL_COMMANDS_H
#define VANTOR_TOOL_COMMANDS_H

#include "arguments.h"

namespace VantorTool {

struct Command {
    const char *name;
    const char *usage; // the synopsis and option lines, without a trailing newline
    OptionDef options[12]; // ends at the first entry without a name
    Outcome (*run)(const Arguments &args);
};

Outcome runCheck(const Arguments &args);
Outcome runWeek(const Arguments &args);
Outcome runNow(const Arguments &args);
Outcome runJsonLd(const Arguments &args);

}

#endif
