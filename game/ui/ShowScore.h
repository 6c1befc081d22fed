/*
 * Declares a label component whose wording, colours and start-up number are reflected fields;
 * callers fill the text, or OnEnable does when ShowAtStart is set.
 */
#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/ui/TextMesh.h"

namespace game {

// The floating number label over the world ("+1$", "-1", "LV 2").
class ShowScore : public forge::Component {
public:
    forge::Ref<forge::TextMesh> _Text;
    // Put around numbers only, as SetString ignores both: with these defaults 5 reads "+5$".
    std::string Pre_Simbole = "+";
    std::string After_Simbole = "$";
    bool RandomColors = false;
    forge::Color InitColor = forge::Color::White();
    forge::Color Sec_Color = forge::Color::White();
    bool ShowAtStart = false;
    bool RandomNumber = false;
    // The range counts only when RandomNumber is set; otherwise OnEnable shows 1.
    int MinNumber = 0;
    int MaxNumber = 0;

    void SetNumber(int Value, forge::Color SetCol);
    void SetString(const std::string& Value);
    void SetString(const std::string& Value, forge::Color SetCol);
    // A name without overloads, so Reflect can take its address without having to choose between
    // the two SetString versions.
    void SetText(const std::string& Value) { SetString(Value); }

    void OnEnable() override;

    template <class V>
    void Reflect(V& v) {
        v("_Text", _Text);
        v("Pre_Simbole", Pre_Simbole);
        v("After_Simbole", After_Simbole);
        v("RandomColors", RandomColors);
        v("InitColor", InitColor);
        v("Sec_Color", Sec_Color);
        v("ShowAtStart", ShowAtStart);
        v("RandomNumber", RandomNumber);
        v("MinNumber", MinNumber);
        v("MaxNumber", MaxNumber);
        v.Method("SetString", &ShowScore::SetText);
    }

private:
    forge::Color PickColor() const;
};

}  // namespace game
