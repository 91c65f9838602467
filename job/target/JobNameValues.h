// The facts a name template may use, gathered for this run: the Description
// page's values (else the kept job's header comments), the document name the
// printer handed over, the user, the computer, the profile, the local time,
// the profile's counter and the environment.
#pragma once

#include "job/target/NameTemplate.h"

#include <string>

// `jobPath`: the kept job (its header is read), or empty before it is kept
// (the dialog's proposal: the name given on the command line stands in for
// the title). The counter file is counter.txt in the settings folder.
NameValues GatherJobNameValues(const std::string& jobPath);

// The header comments' title of the kept job at `jobPath`; empty when there
// is none.
std::string ReadJobHeaderTitle(const std::string& jobPath);
