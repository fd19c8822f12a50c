#include "engine/ui/register_ui_types.h"

#include "engine/ui/string_table.h"

namespace rl {

void RegisterUiTypes() {
    RegisterStringTableFiles();
}

} // namespace rl
