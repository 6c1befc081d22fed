/*
 * Draws one frame of UI into an ImGui draw list. Paint first sets button tints and press
 * transforms, then groups the elements into one run per canvas, sorts world canvases together with
 * labels, and draws the screen canvases last so they lie on top. Each element gets a Mapper that
 * carries its local points to ImGui points, and PaintElement hands it to the painter of each
 * widget. Shapes end in FillPieces and text in DrawTextBlock. The draw order must list parents
 * before children and keep a canvas's elements together.
 */
#include "engine/ui/UIPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldCover.h"
#include "engine/ui/TextMesh.h"

namespace forge {

namespace {

// Channels are clamped before rounding, so tints above 1 saturate instead of wrapping into a
// neighbouring channel: 0.5 becomes 128 and 1.7 becomes 255. The extra alpha scales only the
// colour's own alpha.
ImU32 ToU32(const Color& c, float alpha) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The text is a view into the string given to SplitLines, so that string must outlive the lines.
// The width is measured at the size passed in and leaves out spaces trimmed at a wrap.
struct Line {
    std::string_view text;
    float width;
};

// Splits at newlines and, with a wrap width, at the spaces where ImGui would break.
std::vector<Line> SplitLines(std::string_view text, ImFont* font, float size, float wrapWidth) {
    // The result holds at least one line, even for empty text, which lets callers subtract one
    // from the count. A trailing newline counts too: "A\n" gives "A" and an empty line.
    std::vector<Line> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (wrapWidth > 0 && !paragraph.empty()) {
            const char* p = paragraph.data();
            const char* stop = p + paragraph.size();
            // The word wrap call takes a scale relative to the font's own size, while the
            // measuring call below takes the size itself.
            float scale = size / font->FontSize;
            while (p < stop) {
                const char* brk = font->CalcWordWrapPositionA(scale, p, stop, wrapWidth);
                if (brk <= p) brk = p + 1;  // a word wider than the box still moves on
                // Spaces at the break are cut before measuring; otherwise a centred or
                // right-aligned line would sit off by their width. The spaces that follow the
                // break are skipped as well, so the next line starts at a word.
                std::string_view piece(p, static_cast<size_t>(brk - p));
                while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
                lines.push_back({piece, font->CalcTextSizeA(size, FLT_MAX, 0, piece.data(), piece.data() + piece.size()).x});
                p = brk;
                while (p < stop && *p == ' ') ++p;
            }
        } else {
            lines.push_back({paragraph, font->CalcTextSizeA(size, FLT_MAX, 0, paragraph.data(),
                                                            paragraph.data() + paragraph.size()).x});
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

// ---- Mapper ------------------------------------------------------------------------------------

Vector2 UIPainter::Mapper::ToScreen(Vector2 local) {
    // Without a camera the matrix already yields screen pixels, y up. With one, the result is a
    // world point to project, and a point at or before the near plane turns visible off. Nothing
    // here turns it back on, so one bad corner marks the whole shape.
    Vector4 p = matrix * Vector4(local, 0, 1);
    if (!camera) return {p.x, p.y};
    Vector3 s = camera->WorldToScreenPoint(Vector3(p));
    if (s.z <= camera->nearClipPlane) visible = false;
    return {s.x, s.y};
}

Vector2 UIPainter::Mapper::Map(Vector2 local) {
    Vector2 s = ToScreen(local);
    // ImGui's y runs downward, so the height is flipped before scaling: with a screen 1000 pixels
    // high, y 200 and 0.5 points per pixel, the result is 400.
    return {s.x * pointsPerPixel, (screenHeight - s.y) * pointsPerPixel};
}

float UIPainter::Mapper::PixelsPerUnit() {
    // Measures how far one local unit reaches along each axis once projected, so scale and
    // perspective are both counted. The larger axis wins, which gives stretched curves enough
    // detail.
    Vector2 o = ToScreen({0, 0});
    float x = glm::length(ToScreen({1, 0}) - o);
    float y = glm::length(ToScreen({0, 1}) - o);
    return std::max(x, y);
}

// ---- the frame ---------------------------------------------------------------------------------

void UIPainter::Paint(const std::vector<UIElement>& drawOrder, const std::vector<TextMesh*>& labels,
                      const PointerRouter& pointer, const PaintTarget& target) {
    if (!target.list) return;

    // Button states tint their graphics for this frame only.
    for (const UIElement& e : drawOrder)
        for (Graphic* g : e.transform->gameObject().GetComponents<Graphic>()) g->stateTint = Color::White();
    // This needs its own pass after the reset: a button's target graphic may belong to an object
    // later in the list, and a single loop would then wipe the tint again.
    for (const UIElement& e : drawOrder)
        if (Button* b = e.transform->gameObject().GetComponent<Button>(); b && b->enabled())
            if (Graphic* g = b->TargetGraphic()) g->stateTint = b->CurrentTint();

    // A pressed button (and everything on it) shrinks a little about its centre.
    pressTransforms.assign(drawOrder.size(), Matrix4(1.0f));
    const Button* pressed = pointer.PressedButton();
    for (size_t i = 0; i < drawOrder.size(); ++i) {
        const UIElement& e = drawOrder[i];
        // The parent's entry must already be filled in, so parents have to come earlier in the
        // draw order. Copying it is what makes a label on a pressed button shrink along with it.
        Matrix4 m = e.parent >= 0 ? pressTransforms[static_cast<size_t>(e.parent)] : Matrix4(1.0f);
        if (pressed && &pressed->gameObject() == &e.transform->gameObject() && pressed->IsPressed() && e.rect &&
            e.canvas->renderMode == CanvasMode::ScreenSpace) {
            // The centre is in screen pixels, so the scale is applied after the object's own
            // matrix. With the centre at x 100 and a scale of 0.9, a point at x 110 moves to 109.
            // World canvases are left out because their matrices lead to world space.
            Vector2 c = e.rect->ScreenBounds().center();
            float k = pressed->pressedScale;
            m = glm::translate(Matrix4(1.0f), Vector3(c, 0)) * glm::scale(Matrix4(1.0f), Vector3(k, k, 1)) *
                glm::translate(Matrix4(1.0f), Vector3(-c, 0)) * m;
        }
        pressTransforms[i] = m;
    }

    // A shown screen that covers the world hides the world's labels and canvases with it.
    bool worldCovered = false;
    // A cover faded out to alpha 0 does not count, so the world's labels stay while its screen is
    // hidden.
    for (const UIElement& e : drawOrder)
        if (e.alpha > 0.0f && e.canvas->renderMode == CanvasMode::ScreenSpace)
            if (const WorldCover* cover = e.transform->gameObject().GetComponent<WorldCover>(); cover && cover->enabled())
                worldCovered = true;

    // Canvases as runs of the draw order.
    struct Run {
        // A half-open range of the draw order. When label is set the range is empty and the label
        // is drawn instead.
        size_t begin, end;
        float depth;
        const TextMesh* label;
        float fade = 1.0f;
        int order = 0;  // sortingOrder of the canvas or label
    };
    std::vector<Run> worldRuns, screenRuns;
    // A run ends where the canvas changes. Elements of one canvas that were not adjacent would
    // become separate runs, each sorted and drawn by itself.
    for (size_t i = 0; i < drawOrder.size();) {
        size_t j = i;
        while (j < drawOrder.size() && drawOrder[j].canvas == drawOrder[i].canvas) ++j;
        const Canvas* c = drawOrder[i].canvas;
        if (c->renderMode == CanvasMode::ScreenSpace) {
            screenRuns.push_back({i, j, 0, nullptr, 1.0f});
        } else if (target.camera && !worldCovered) {
            const Vector3 at = c->transform().position();
            // The canvas fades as a whole, by the distance to its own position, and the result
            // multiplies the alpha of each element in the run. A fully faded canvas is dropped
            // before sorting.
            const float fade = c->DistanceAlpha(glm::length(at - target.camera->transform().position()));
            if (fade > 0.0f)
                worldRuns.push_back({i, j, target.camera->WorldToScreenPoint(at).z, nullptr, fade, c->sortingOrder});
        }
        i = j;
    }
    if (target.camera && !worldCovered)
        for (const TextMesh* label : labels) {
            float depth = target.camera->WorldToScreenPoint(label->transform().position()).z;
            // The fade stays 1 here because PaintLabel works out the label's own. Labels are added
            // after the canvases, so at equal order and depth the stable sort draws a label over a
            // canvas.
            worldRuns.push_back({0, 0, depth, label, 1.0f, label->sortingOrder});
        }
    // By order, then far to near, so nearer labels cover farther ones; ties keep their order.
    std::stable_sort(worldRuns.begin(), worldRuns.end(), [](const Run& a, const Run& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });

    auto paintRun = [&](const Run& run, bool world) {
        for (size_t i = run.begin; i < run.end; ++i) {
            const UIElement& e = drawOrder[i];
            Mapper m;
            m.screenHeight = target.screenSize.y;
            m.pointsPerPixel = target.pointsPerPixel;
            if (world) {
                m.matrix = e.transform->localToWorldMatrix();
                m.camera = target.camera;
            } else {
                // The press transform goes on the left: it works on screen pixels, which the
                // object's matrix has to produce first.
                m.matrix = pressTransforms[i] * e.transform->localToWorldMatrix();
            }
            PaintElement(e, m, e.alpha * run.fade, target);
        }
    };
    for (const Run& run : worldRuns) {
        if (run.label) {
            if (target.camera->nearClipPlane < run.depth) PaintLabel(*run.label, target);
        } else if (run.depth > target.camera->nearClipPlane) {
            paintRun(run, true);
        }
    }
    for (const Run& run : screenRuns) paintRun(run, false);
}

void UIPainter::PaintElement(const UIElement& e, Mapper& m, float alpha, const PaintTarget& target) {
    if (alpha <= 0.0f) return;
    // Several widgets on one object draw in the order they were added.
    for (const auto& c : e.transform->gameObject().Components()) {
        Component* component = c.get();
        if (!component->enabled()) continue;
        if (auto* image = dynamic_cast<Image*>(component)) {
            PaintImage(*image, e.localRect, m, alpha, target);
        } else if (auto* text = dynamic_cast<Text*>(component)) {
            PaintText(*text, e, m, alpha, target);
        } else if (auto* slider = dynamic_cast<Slider*>(component)) {
            PaintSlider(*slider, e.localRect, m, alpha, target);
        } else if (auto* stick = dynamic_cast<Joystick*>(component)) {
            // The joystick gives its origin and knob in screen pixels and ignores the mapper, so
            // it can't be placed on a world canvas.
            if (!m.camera) PaintJoystick(*stick, alpha, target);
        }
    }
}

// ---- images and sliders ------------------------------------------------------------------------

void UIPainter::PaintImage(const Image& image, const PixelRect& rectIn, Mapper& m, float alpha,
                           const PaintTarget& target) {
    PixelRect rect = rectIn;
    void* texture = nullptr;
    float aspect = 0;  // width over height to keep, 0 for none
    if (image.sprite) {
        // A sprite that yields no texture leaves the aspect at 0, and the image then fills its
        // whole rect. A texture without an id from the target still sets the aspect but is drawn
        // as plain colour.
        if (const Texture* tex = image.sprite.Get()) {
            if (target.textureId) texture = target.textureId(*tex);
            if (tex->height > 0) aspect = static_cast<float>(tex->width) / static_cast<float>(tex->height);
        }
    } else if (image.shape != ImageShape::Rectangle) {
        aspect = 1;
    }
    if (image.preserveAspect && aspect > 0 && rect.width > 0 && rect.height > 0) {
        // Shrinks the longer side and centres the rest: a 200 by 100 rect with aspect 1 becomes
        // 100 by 100, moved right by 50.
        float w = rect.width, h = rect.height;
        if (w / h > aspect) w = h * aspect;
        else h = w / aspect;
        rect = {rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h};
    }
    ShapeBuilder::Options o = ShapeBuilder::From(image, m.PixelsPerUnit());
    Color color = Multiply(image.color, image.stateTint);
    float a = alpha;
    ImDrawList& list = *target.list;

    // The shadow reuses the filled pieces, so a half-filled image casts half a shadow. It is drawn
    // first to lie beneath, shifted down by 7% of the height, and fades with the image's own
    // alpha.
    std::vector<Polygon2> pieces = ShapeBuilder::FilledPieces(o, rect);
    if (image.shadow && !pieces.empty())
        FillPieces(pieces, {0, -rect.height * 0.07f}, m, {image.shadowColor.r, image.shadowColor.g,
                                                          image.shadowColor.b, image.shadowColor.a * color.a * a},
                   list, nullptr, rect);
    // A textured ring needs texture coordinates, and a partial fill that is not radial cuts the
    // band along other lines than an arc. Both go through the pieces at the end.
    bool ring = image.shape == ImageShape::Ring && !texture &&
                (image.fillMethod == FillMethod::Simple || image.fillMethod == FillMethod::Radial ||
                 image.fillAmount() >= 1.0f);
    if (ring) {
        // A ring is a thick anti-aliased line along the middle of its band.
        float amount = image.fillMethod == FillMethod::Simple ? 1.0f : image.fillAmount();
        if (amount <= 0) return;
        float thickness = std::clamp(image.ringThickness, 0.01f, 1.0f);
        Vector2 c = rect.center();
        Vector2 outer{rect.width * 0.5f, rect.height * 0.5f};
        // The line runs along the middle of the band and is as wide as the band. With thickness
        // 0.25 its radius is 0.875 of the outer one, so on a circle the band covers 0.75 to 1.
        Vector2 mid = outer * (1 - thickness * 0.5f);
        float start = amount >= 1.0f ? 0.0f : ShapeBuilder::StartAngle(image.fillOrigin);
        float sweep = 2 * 3.14159265f * amount * (image.fillClockwise ? -1.0f : 1.0f);
        int segments = ShapeBuilder::CurveSegments(std::max(outer.x, outer.y) * m.PixelsPerUnit(), 24, 160);
        // Segments shrink with the arc so their length stays about the same: 100 segments at
        // amount 0.25 give 25 steps. An open arc needs 26 points to include its end; a closed one
        // leaves out the last, which would repeat the first.
        int n = std::max(2, static_cast<int>(std::ceil(segments * amount)));
        std::vector<ImVec2> points;
        bool closed = amount >= 1.0f;
        for (int i = 0; i < (closed ? n : n + 1); ++i) {
            float t = start + sweep * static_cast<float>(i) / static_cast<float>(n);
            Vector2 p = m.Map(c + mid * Vector2(std::cos(t), std::sin(t)));
            points.push_back({p.x, p.y});
        }
        if (!m.visible) return;
        float width = std::max(outer.x, outer.y) * thickness * m.PixelsPerUnit() * m.pointsPerPixel;
        list.AddPolyline(points.data(), static_cast<int>(points.size()), ToU32(color, a),
                         closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
        return;
    }
    FillPieces(pieces, {0, 0}, m, {color.r, color.g, color.b, color.a * a}, list, texture, rect);
}

void UIPainter::FillPieces(const std::vector<Polygon2>& pieces, Vector2 offset, Mapper& m, const Color& color,
                           ImDrawList& list, void* texture, const PixelRect& uvRect) {
    ImU32 col = ToU32(color, 1.0f);
    // Tests the packed alpha, so a colour too faint to survive rounding costs no geometry.
    if ((col >> IM_COL32_A_SHIFT) == 0) return;
    std::vector<ImVec2> points;
    bool antiAliased = !texture && pieces.size() <= 4;
    if (texture) list.PushTextureID(texture);
    for (const Polygon2& piece : pieces) {
        if (piece.size() < 3) continue;
        points.clear();
        // Visibility is reset for each piece, so one that reaches behind the camera is skipped
        // without hiding those after it.
        m.visible = true;
        for (const Vector2& p : piece) {
            Vector2 q = m.Map(p + offset);
            points.push_back({q.x, q.y});
        }
        if (!m.visible) continue;
        if (antiAliased) {
            list.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), col);
            continue;
        }
        // A fan of plain triangles: textured, or many small pieces whose anti-aliased seams
        // would show.
        int n = static_cast<int>(points.size());
        // The reserved counts must match what is written below: a piece of 4 corners takes 4
        // vertices and 6 indices. Read the base index after reserving, which may restart the
        // numbering, and before writing vertices, which advances it.
        list.PrimReserve((n - 2) * 3, n);
        auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        for (int i = 0; i < n; ++i) {
            // Untextured triangles sample the font atlas's white pixel, so only the vertex colour
            // shows and the bound texture need not change.
            ImVec2 uv = list._Data->TexUvWhitePixel;
            if (texture) {
                const Vector2& p = piece[static_cast<size_t>(i)];
                // Coordinates are relative to the full rect, not the piece, so a partial fill
                // uncovers the picture instead of squeezing it. A point at x 20 in a rect from 10
                // with width 40 gets u 0.25; v is flipped because local y points up.
                uv = {uvRect.width > 0 ? (p.x - uvRect.x) / uvRect.width : 0,
                      uvRect.height > 0 ? 1 - (p.y - uvRect.y) / uvRect.height : 0};
            }
            list.PrimWriteVtx(points[static_cast<size_t>(i)], uv, col);
        }
        // A fan from the first corner covers the piece exactly only because the pieces are convex.
        for (int i = 1; i + 1 < n; ++i) {
            list.PrimWriteIdx(base);
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
        }
    }
    if (texture) list.PopTextureID();
}

void UIPainter::PaintSlider(const Slider& slider, const PixelRect& r, Mapper& m, float alpha, const PaintTarget& target) {
    float radius = std::clamp(slider.cornerRadius, 0.0f, 0.5f) * std::min(r.width, r.height);
    // The segment count is for a full circle, so each corner takes a quarter of it, and at least
    // 2.
    int segments = std::max(2, ShapeBuilder::CurveSegments(radius * m.PixelsPerUnit(), 8, 64) / 4);
    FillPieces({ShapeBuilder::RoundedRect(r, radius, segments)}, {0, 0}, m,
               {slider.backgroundColor.r, slider.backgroundColor.g, slider.backgroundColor.b,
                slider.backgroundColor.a * alpha},
               *target.list, nullptr, r);
    float t = slider.NormalizedValue();
    if (t <= 0) return;
    PixelRect fill = r;
    // The fill starts at the end where the direction begins. RightToLeft with width 200 and t 0.25
    // moves x by 150 and leaves 50; since y points up, BottomToTop keeps r.y and only changes the
    // height.
    switch (slider.direction) {
        case SliderDirection::LeftToRight: fill.width = r.width * t; break;
        case SliderDirection::RightToLeft: fill = {r.x + r.width * (1 - t), r.y, r.width * t, r.height}; break;
        case SliderDirection::BottomToTop: fill.height = r.height * t; break;
        case SliderDirection::TopToBottom: fill = {r.x, r.y + r.height * (1 - t), r.width, r.height * t}; break;
    }
    // The fill keeps round ends as it shrinks, down to a dot.
    float fillRadius = std::min(radius, std::min(fill.width, fill.height) * 0.5f);
    FillPieces({ShapeBuilder::RoundedRect(fill, fillRadius, segments)}, {0, 0}, m,
               {slider.fillColor.r, slider.fillColor.g, slider.fillColor.b, slider.fillColor.a * alpha}, *target.list,
               nullptr, fill);
}

// ---- text --------------------------------------------------------------------------------------

void UIPainter::PaintText(const Text& text, const UIElement& e, Mapper& m, float alpha, const PaintTarget& target) {
    if (text.text.empty()) return;
    const PixelRect& r = e.localRect;
    // All four corners are mapped because rotation or perspective can make any of them the
    // outermost. The text is then laid out in their upright bounding box.
    Vector2 corners[4] = {m.Map({r.x, r.y}), m.Map({r.x + r.width, r.y}), m.Map({r.x + r.width, r.y + r.height}),
                          m.Map({r.x, r.y + r.height})};
    if (!m.visible) return;
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // Text follows the object's scale (a popping label grows) but not its rotation.
    Vector2 o = m.ToScreen({0, 0});
    float pixelsPerUnit = glm::length(m.ToScreen({0, 1}) - o);
    // Canvas units go to pixels through the object's projected vertical scale, then to ImGui
    // points: 50 units at 2 pixels per unit and 0.5 points per pixel give 50.
    float size = text.FontSizeInCanvasUnits(e.canvas->Metrics()) * pixelsPerUnit * target.pointsPerPixel;
    if (size < 1.0f) return;
    Color color = Multiply(text.color, text.stateTint);
    color.a *= alpha;
    Color outline = text.outlineColor;
    outline.a *= alpha * text.stateTint.a;
    DrawTextBlock(*target.list, text.text, text.bold, size, lo, hi, static_cast<int>(text.alignment), text.wrap,
                  text.shrinkToFit, text.lineSpacing, color, text.outline, outline, text.outlineWidth);
}

void UIPainter::PaintLabel(const TextMesh& label, const PaintTarget& target) {
    if (label.text.empty() || !target.camera) return;
    const Camera& cam = *target.camera;
    Vector3 world = label.transform().position();
    Vector3 s = cam.WorldToScreenPoint(world);
    if (s.z <= cam.nearClipPlane) return;
    const float fade = label.DistanceAlpha(glm::length(world - cam.transform().position()));
    if (fade <= 0.0f) return;
    // The line height is laid along the camera's up axis, so its projected length does not depend
    // on how the label's object is turned. Only the y scale of the object counts.
    Vector3 up = cam.transform().up() * (label.characterSize * label.transform().lossyScale().y);
    Vector3 s2 = cam.WorldToScreenPoint(world + up);
    float size = glm::length(Vector2(s2) - Vector2(s)) * target.pointsPerPixel;
    if (size < 2.0f) return;
    Vector2 p{s.x * target.pointsPerPixel, (target.screenSize.y - s.y) * target.pointsPerPixel};
    // The box is a single point, so the alignment decides which part of the block sits on it:
    // MiddleCenter centres the text there, UpperLeft hangs it below and to the right. Wrapping and
    // shrinking must stay off, as nothing fits a box of no size.
    DrawTextBlock(*target.list, label.text, label.bold, size, p, p, static_cast<int>(label.alignment), false, false,
                  label.lineSpacing, {label.color.r, label.color.g, label.color.b, label.color.a * fade}, label.outline,
                  {label.outlineColor.r, label.outlineColor.g, label.outlineColor.b,
                   label.outlineColor.a * label.color.a * fade},
                  label.outlineWidth);
}

void UIPainter::DrawTextBlock(ImDrawList& list, const std::string& text, bool bold, float size, Vector2 boxMin,
                              Vector2 boxMax, int alignment, bool wrap, bool shrink, float lineSpacing,
                              const Color& color, bool outline, const Color& outlineColor, float outlineWidth) {
    float boxW = boxMax.x - boxMin.x, boxH = boxMax.y - boxMin.y;
    lineSpacing = lineSpacing > 0 ? lineSpacing : 1.0f;
    ImFont* font = FontLibrary::Get().Pick(bold, size);
    std::vector<Line> lines;
    float blockH = 0, widest = 0;
    // Each pass measures again, since a new size can pick another font or move the line breaks.
    // Without shrink the first pass is final; otherwise the loop ends once the block fits, the
    // size falls below 4 or 12 passes are used.
    for (int attempt = 0; attempt < 12; ++attempt) {
        font = FontLibrary::Get().Pick(bold, size);
        lines = SplitLines(text, font, size, wrap ? boxW : 0);
        // The first line takes the full size and later ones add the spacing: 3 lines at size 20
        // and spacing 1.5 are 80 high.
        blockH = size * (1 + lineSpacing * static_cast<float>(lines.size() - 1));
        widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        bool fits = widest <= boxW + 0.5f && blockH <= boxH + 0.5f;
        if (!shrink || fits || size < 4) break;
        float factor = std::min(widest > 0 ? boxW / widest : 1.0f, blockH > 0 ? boxH / blockH : 1.0f);
        size *= std::clamp(factor, 0.5f, 0.97f);
    }
    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, giving
    // column 2 and row 1. Reordering that enum would misplace text.
    int column = alignment % 3, row = alignment / 3;
    float y = row == 0 ? boxMin.y : row == 1 ? (boxMin.y + boxMax.y - blockH) * 0.5f : boxMax.y - blockH;
    ImU32 main = ToU32(color, 1.0f);
    ImU32 edge = ToU32(outlineColor, 1.0f);
    float radius = std::max(outlineWidth * size, 1.0f);
    // The outline is made of copies of the line set around a circle, and a wider circle needs more
    // of them to close the gaps. At width 0.07, size 50 gives radius 3.5 and 16 copies; size 40
    // gives 2.8 and 8.
    int directions = radius > 3 ? 16 : 8;
    for (const Line& line : lines) {
        float x = column == 0 ? boxMin.x : column == 1 ? (boxMin.x + boxMax.x - line.width) * 0.5f : boxMax.x - line.width;
        const char* b = line.text.data();
        const char* e = b + line.text.size();
        if (outline && (edge >> IM_COL32_A_SHIFT) != 0) {
            for (int d = 0; d < directions; ++d) {
                float a = 2 * 3.14159265f * static_cast<float>(d) / static_cast<float>(directions);
                list.AddText(font, size, {x + std::cos(a) * radius, y + std::sin(a) * radius}, edge, b, e);
            }
        }
        // The main text goes on after its outline copies, which would otherwise cover the letters.
        list.AddText(font, size, {x, y}, main, b, e);
        y += size * lineSpacing;
    }
}

// ---- joystick ----------------------------------------------------------------------------------

void UIPainter::PaintJoystick(const Joystick& stick, float alpha, const PaintTarget& target) {
    if (!stick.IsHeld() && !stick.visibleWhenIdle) return;
    float k = target.pointsPerPixel;
    // The same flip and scaling as Mapper::Map, without a matrix because the stick's points are
    // already screen pixels.
    auto map = [&](Vector2 p) { return ImVec2(p.x * k, (target.screenSize.y - p.y) * k); };
    ImVec2 c = map(stick.Origin());
    ImVec2 knob = map(stick.KnobPosition());
    float r = stick.RangeInPixels() * k;
    float knobRadius = r * std::clamp(stick.knobSize, 0.1f, 1.0f);
    ImDrawList& list = *target.list;
    Color fill = stick.ringColor;
    fill.a *= 0.4f;
    list.AddCircleFilled(c, r, ToU32(fill, alpha), 0);
    list.AddCircle(c, r, ToU32(stick.ringColor, alpha), 0, std::max(2.0f, r * 0.06f));
    // A faint shadow under the knob. The offset is added because the point is already in ImGui's
    // space, where larger y is lower. The knob is drawn afterwards and leaves just the lower rim
    // showing.
    list.AddCircleFilled({knob.x, knob.y + knobRadius * 0.08f}, knobRadius, ToU32({0, 0, 0, 0.18f}, alpha), 0);
    list.AddCircleFilled(knob, knobRadius, ToU32(stick.knobColor, alpha), 0);
}

}  // namespace forge
