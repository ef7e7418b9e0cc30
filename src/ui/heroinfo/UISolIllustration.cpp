#include "ui/heroinfo/UISolIllustration.h"

namespace ui {

void UISolIllustration::Init() {}

}  // namespace ui
