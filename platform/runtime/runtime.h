// The run time as a whole: values, memory variables, messages to objects,
// procedures, settings, errors, texts and dates.
#pragma once

#include "runtime/codepage.h"
#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/messages.h"
#include "runtime/procedure_call.h"
#include "runtime/procedures.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/value.h"
