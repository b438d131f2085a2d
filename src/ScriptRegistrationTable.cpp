// The program's ordered table of script registrations. A step whose
// classes are not built yet is absent; rows are added in step order.
#include "framework/script/ScriptRegistration.h"

const std::vector<ScriptRegistration>& GetScriptRegistrationTable() {
  static const std::vector<ScriptRegistration> table = {
  };
  return table;
}
