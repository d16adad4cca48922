// The run time as a whole: values, memory variables, procedures, settings,
// errors, texts and dates.
#pragma once

#include "runtime/codepage.h"
#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/procedures.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/value.h"
