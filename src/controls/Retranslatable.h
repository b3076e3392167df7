#pragma once

namespace corvel
{
/**
    A component whose interface texts (captions, button texts, items, tooltips, titles) come
    from the translation table: retranslate sets every one of them again from the table in
    place, leaving what the user chose, typed or opened as it is. The component calls it
    itself when it is built; its editor's LanguageWatch calls it whenever another table is
    installed. Message thread only.
*/
class Retranslatable
{
public:
    virtual ~Retranslatable() = default;

    virtual void retranslate() = 0;
};
}
