/*
 * Declares the host's standard public variables from one table of names and starting values. The
 * table is built afresh at each call, so the temporary folder, the screen size and the working
 * folder are read at that moment.
 */
#include "QZVLIBOO/standard_variables.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/application.h"
#include "os/environment.h"
#include "os/files.h"

namespace qzv {

namespace {

const char kBanner[] = "QUERNAL - M\xF3" "dulo Contabilidad Trevin Murva Consultor\xED" "a Inform\xE1tica";

std::string temporaryFolder() { return rt::UPPER(os::environmentVariable("temp")) + "\\"; }

}  // namespace

rt::Value DEFPUBLIC(const rt::Args& args) {
  return rt::procedure("DEFPUBLIC", args, [&](const rt::Arguments&) -> rt::Value {
    const std::vector<std::pair<const char*, std::optional<rt::Value>>> variables = {
        {"CHLP", rt::Value("")},
        {"CNIVELU", rt::Value("0")},
        {"CUSERNAME", std::nullopt},
        {"COS", rt::Value("")},
        {"CFILTEMP", rt::Value(temporaryFolder())},
        {"NWIDTHX", rt::Value(gui::desktopWidth())},
        {"NHEIGHTY", rt::Value(gui::desktopHeight())},
        {"CFOLDER", rt::Value(os::currentFolder())},
        {"CSTATUSBAR", rt::Value("")},
        {"CEMPRE_SEL", rt::Value("NOMBRE EMPRESA")},
        {"CTBASE", rt::Value(kBanner)},
        {"CPANTAMAIN", rt::Value("main")},
    };
    // Names are declared one at a time in the table's order. An entry without a starting value is
    // passed as an empty optional, so it is declared without being assigned.
    for (const auto& [name, initial] : variables) rt::declarePublic(name, initial);
    return {};
  });
}

void registerStandardVariableProcedures() { rt::registerProcedure("DEFPUBLIC", DEFPUBLIC); }

}  // namespace qzv
