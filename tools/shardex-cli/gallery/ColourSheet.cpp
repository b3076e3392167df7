/*
 * Draws the framework look's default colour table as a swatch sheet named "colours" in the gallery
 * folder.
 */
#include "gallery/SwatchSheet.h"
#include "lookandfeel/DefaultColourTable.h"

namespace gallery
{
namespace
{
// The framework look's default colour table.
const SheetRegistration colourSheetRegistration ("colours", [] (SheetContext& context)
{
    return writeSwatchSheet (context.folder, "colours", corvel::getDefaultColourTable(), context.look);
});
}
}
