/*
 * Answers litehtml's questions about one page: which font a family list means, how wide a word is,
 * what an address resolves to, what a style sheet holds and how large a picture is. Addresses pass
 * through resolve(), and its absolute result is the key for the lists of wanted sheets and
 * pictures and for the picture map, so pictures must be handed in under those same addresses. A
 * font handle is a plain pointer to an entry in fonts_, cast back wherever text is measured or
 * drawn. Before the page is parsed again, beginParse() must run, or import_css gives sheets
 * already answered as empty.
 */
#include "platform/webengine/HtmlContainer.h"

#include "platform/foundation/data/Url.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform::detail {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A CSS family list to one of the installed faces: the first generic or known name decides.
std::string_view familyFor(std::string_view faceName) {
    // Names are tested in list order, and only an unmatched one passes the choice on: "Foo,
    // 'Courier New', Arial" skips foo and stops at courier, giving the monospace face.
    const std::string list = lowered(faceName);
    std::size_t start = 0;
    // The bound includes the list's size, so an empty list or a trailing comma gives one last
    // empty name, which matches nothing; start then passes the size and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string name = list.substr(start, end - start);
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '"' || c == '\''; }), name.end());
        const auto first = name.find_first_not_of(" \t");
        name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(" \t") - first + 1);
        if (name == "monospace" || name.find("mono") != std::string::npos || name.find("courier") != std::string::npos ||
            name.find("consol") != std::string::npos)
            return "DejaVu Sans Mono";
        // "sans-serif" contains "serif" too, so a name holding "sans" is kept out here and left to
        // the test below.
        if (name == "serif" || name.find("times") != std::string::npos || name.find("georgia") != std::string::npos ||
            (name.find("serif") != std::string::npos && name.find("sans") == std::string::npos))
            return "DejaVu Serif";
        if (name == "sans-serif" || name.find("sans") != std::string::npos || name.find("arial") != std::string::npos ||
            name.find("helvetica") != std::string::npos || name.find("verdana") != std::string::npos ||
            name == "system-ui")
            return "DejaVu Sans";
        start = end + 1;
    }
    return "DejaVu Sans";
}

} // namespace

HtmlContainer::HtmlContainer(std::string baseUrl, HtmlDocument::StyleSheetSource styleSheets)
    : baseUrl_(std::move(baseUrl)), styleSheets_(std::move(styleSheets)) {}

HtmlContainer::~HtmlContainer() = default;

// The old context is still used here to undo its clips, so it must be alive when the next one, or
// null, is set.
void HtmlContainer::setDrawingContext(Context* context) {
    // Clips left open by an interrupted draw end with it.
    if (drawing_)
        for (; clipDepth_ > 0; --clipDepth_)
            drawing_->restore();
    clipDepth_ = 0;
    drawing_ = context;
}

std::string HtmlContainer::resolve(const char* reference, const char* baseUrl) const {
    if (!reference)
        return {};
    std::string ref(reference);
    // Longer references are refused: no real page needs one, and resolving costs time with length.
    if (ref.size() > HtmlDocument::kMaxUrlLength)
        return {};
    const auto first = ref.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos)
        return {};
    ref = ref.substr(first, ref.find_last_not_of(" \t\r\n\f") - first + 1);
    // A null or empty base means the page's own; import_css passes a sheet's address on, so
    // references in that sheet resolve against the sheet.
    const std::string base = baseUrl && *baseUrl ? std::string(baseUrl) : baseUrl_;
    // So are addresses that come out longer: a sheet each import of which lengthens the address
    // the next resolves against would otherwise grow without end.
    auto bounded = [](std::string url) {
        return url.size() > HtmlDocument::kMaxUrlLength ? std::string() : url;
    };
    if (base.size() > HtmlDocument::kMaxUrlLength)
        return {};
    auto parsedBase = Url::parse(base);
    // A reference with its own scheme needs no base and is taken even when the base cannot be
    // parsed.
    if (auto absolute = Url::parse(ref); absolute && !absolute->scheme().empty())
        return bounded(absolute->absoluteString());
    if (!parsedBase)
        return {};
    if (auto resolved = parsedBase->resolve(ref))
        return bounded(resolved->absoluteString());
    // Pages name files with spaces and other characters a strict parser refuses.
    if (auto resolved = parsedBase->resolve(Url::percentEncode(ref, "/?#&=:;@%+-._~!$'()*,")))
        return bounded(resolved->absoluteString());
    return {};
}

// ---- fonts and text

litehtml::uint_ptr HtmlContainer::create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                              unsigned int decoration, litehtml::font_metrics* fm) {
    std::string name(familyFor(faceName ? faceName : ""));
    // Weight and slant become a suffix of the face name: weight 700 in italic gives "DejaVu
    // Sans-BoldItalic", while weight 500 upright leaves the name as it is.
    const bool bold = weight >= 600;
    const bool slanted = italic == litehtml::fontStyleItalic;
    if (bold || slanted)
        name += std::string("-") + (bold ? "Bold" : "") + (slanted ? "Italic" : "");
    auto entry = std::make_unique<FontEntry>();
    entry->font = Font(name, std::clamp(size, 1, 512));
    entry->decoration = decoration;
    entry->metrics = TextMeasurer::standard().metrics(entry->font);
    if (fm) {
        fm->ascent = static_cast<int>(std::lround(entry->metrics.ascent));
        fm->descent = static_cast<int>(std::lround(entry->metrics.descent));
        // The height is summed from the rounded parts, so the three always agree: 14.4 and 3.4
        // give 14 + 3 = 17, where rounding their sum would give 18.
        fm->height = fm->ascent + fm->descent;
        fm->x_height = static_cast<int>(std::lround(entry->metrics.ascent * 0.55));
        // With a decoration litehtml is asked to draw the spaces as well, since draw_text paints
        // the line one piece of text at a time and would leave gaps between words.
        fm->draw_spaces = (decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough |
                                         litehtml::font_decoration_overline)) != 0;
    }
    // The handle is the address of the entry itself, not of its place in the vector, so it stays
    // valid when fonts_ grows.
    fonts_.push_back(std::move(entry));
    return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
}

void HtmlContainer::delete_font(litehtml::uint_ptr) {
    // Fonts live as long as the container: the document's font table owns the handles.
}

int HtmlContainer::text_width(const char* text, litehtml::uint_ptr hFont) {
    auto* entry = reinterpret_cast<FontEntry*>(hFont);
    if (!entry || !text || !*text)
        return 0;
    // One lookup both finds a known width and reserves the place for a new one. Widths are rounded
    // up, so 10.2 counts as 11 and a word is not given less room than it measures.
    auto [it, inserted] = entry->widths.try_emplace(text, 0);
    if (inserted)
        it->second = static_cast<int>(std::ceil(TextMeasurer::standard().lineWidth(text, entry->font)));
    return it->second;
}

int HtmlContainer::pt_to_px(int pt) const {
    // 72 points are 96 pixels, so 12pt gives 16 pixels.
    return static_cast<int>(std::lround(pt * 96.0 / 72.0));
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (text.empty())
        return;
    if (tt == litehtml::text_transform_uppercase || tt == litehtml::text_transform_lowercase) {
        // Changing case in UTF-8 can change the length in bytes, so GLib returns a new string,
        // which is copied and then freed here.
        gchar* changed = tt == litehtml::text_transform_uppercase ? g_utf8_strup(text.c_str(), -1)
                                                                  : g_utf8_strdown(text.c_str(), -1);
        if (changed) {
            text = changed;
            g_free(changed);
        }
    } else if (tt == litehtml::text_transform_capitalize) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
}

// ---- the page's resources

void HtmlContainer::set_caption(const char* caption) {
    std::string collapsed;
    bool space = false;
    for (const char* c = caption ? caption : ""; *c; ++c) {
        if (std::isspace(static_cast<unsigned char>(*c))) {
            // A space is only remembered here and written before the next visible character.
            // Leading and trailing white space therefore vanish: "  a \n b " becomes "a b".
            space = !collapsed.empty();
            continue;
        }
        if (space)
            collapsed += ' ';
        space = false;
        collapsed += *c;
    }
    title_ = collapsed;
}

void HtmlContainer::set_base_url(const char* base_url) {
    // The new base may itself be relative and is resolved against the current one; when that
    // fails, the current base stays.
    if (auto resolved = resolve(base_url); !resolved.empty())
        baseUrl_ = resolved;
}

void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    // Cleared first, so each early return below hands litehtml an empty sheet.
    text.clear();
    const std::string absolute = resolve(url.c_str(), baseurl.c_str());
    if (absolute.empty() || static_cast<int>(styleSheetUrls_.size()) >= HtmlDocument::kMaxStyleSheets)
        return;
    // The address is listed even when the source has no sheet for it, so the owner can see what
    // the page asks for.
    if (std::find(styleSheetUrls_.begin(), styleSheetUrls_.end(), absolute) == styleSheetUrls_.end())
        styleSheetUrls_.push_back(absolute);
    // Each sheet is given once: a sheet importing itself, or two importing each other, ends here.
    if (!styleSheets_ || !styleSheetsAnswered_.insert(absolute).second)
        return;
    if (auto sheet = styleSheets_(absolute)) {
        // The first sheet given in a parse creates the budget and later ones draw on the same one,
        // so setImportedStyleBudget() has to be called before that first sheet.
        if (!styleBudget_)
            styleBudget_.emplace(importedFrom_ ? importedFrom_->continued() : HtmlStyleBudget());
        text = styleBudget_->bounded(*sheet);
        // From here on litehtml resolves the sheet's own references against the sheet: "b.png" in
        // css/a.css means css/b.png.
        baseurl = absolute;
    }
}

// Nothing is fetched here: the address is noted once, in order of first use, and the picture
// arrives through setImage().
void HtmlContainer::load_image(const char* src, const char* baseurl, bool) {
    const std::string url = resolve(src, baseurl);
    if (!url.empty() && std::find(imageUrls_.begin(), imageUrls_.end(), url) == imageUrls_.end())
        imageUrls_.push_back(url);
}

std::shared_ptr<Image> HtmlContainer::imageFor(const std::string& src, const std::string& baseUrl) const {
    const auto it = images_.find(resolve(src.c_str(), baseUrl.c_str()));
    return it == images_.end() ? nullptr : it->second;
}

void HtmlContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    // A picture not handed in measures 0 by 0, so a layout made before setImage() does not know
    // its natural size.
    sz.width = sz.height = 0;
    if (auto image = imageFor(src ? src : "", baseurl ? baseurl : "")) {
        sz.width = image->pixelWidth();
        sz.height = image->pixelHeight();
    }
}

void HtmlContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void HtmlContainer::on_anchor_click(const char*, const litehtml::element::ptr&) {
    // Taps are hit-tested by HtmlDocument::linkAt, so the web view asks its delegate first.
}

void HtmlContainer::set_cursor(const char*) {}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, viewportWidth_, viewportHeight_);
}

std::shared_ptr<litehtml::element> HtmlContainer::create_element(const char*, const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>&) {
    // With no element from here, litehtml builds its own for the tag.
    return nullptr;
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    // The device is reported as large as the viewport, so width and device-width queries give the
    // same answer.
    media.width = media.device_width = viewportWidth_;
    media.height = media.device_height = viewportHeight_;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    // The same 96 pixels to the inch that pt_to_px converts with.
    media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture = "";
}

} // namespace platform::detail
