#include "gallery/SwatchSheet.h"
#include "lookandfeel/FlatColourTable.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "lookandfeel/ShardexThemeColours.h"

namespace gallery
{
namespace
{
// The flat look's table, and both themes' settings as the product look holds them after
// switching to each (whatever theme the gallery was asked for).
const SheetRegistration themeColourSheetRegistration ("theme-colours", [] (SheetContext& context)
{
    corvel::CorvelFlatLookAndFeel flat;
    ShardexLookAndFeel product;
    bool ok = writeSwatchSheet (context.folder, "flat-colours", corvel::getFlatColourTable(), flat);

    for (int theme : { 0, 1 })
    {
        product.applyTheme (product, theme);
        ok = writeSwatchSheet (context.folder, theme == 0 ? "theme-dark" : "theme-light", getShardexThemeColours (theme), product)
             && ok;
    }

    return ok;
});
}
}
