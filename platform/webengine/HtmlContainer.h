#pragma once

// HtmlContainer: litehtml's window onto the platform for one HtmlDocument. Fonts are Font values
// measured by the standard TextMeasurer (word widths cached per font); drawing goes to the Context
// passed as litehtml's device handle; style sheets come from the document's source, pictures from
// what the owner handed in. Addresses are resolved against the page's base address.

#include "platform/graphics/Font.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/webengine/HtmlDocument.h"
#include "platform/webengine/HtmlStyleBudget.h"

#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::detail {

class HtmlContainer final : public litehtml::document_container {
public:
    HtmlContainer(std::string baseUrl, HtmlDocument::StyleSheetSource styleSheets);
    ~HtmlContainer();

    // The absolute address for a reference in the page ("" when it cannot be resolved).
    std::string resolve(const char* reference, const char* baseUrl = nullptr) const;

    // Before each parse of the page: every style sheet may be given again, within a new budget.
    void beginParse() {
        styleSheetsAnswered_.clear();
        styleBudget_.reset();
    }
    // The budget the imported sheets go on from (what the page's <style> elements left of it, over
    // the page's elements); without one they are bounded only in what they cost the parser.
    void setImportedStyleBudget(std::shared_ptr<const HtmlStyleBudget> styles) {
        importedFrom_ = std::move(styles);
    }
    // Whether rules of the imported sheets were dropped for their cost.
    bool styleRulesDropped() const { return styleBudget_ && styleBudget_->dropped(); }

    const std::string& title() const { return title_; }
    const std::string& baseUrl() const { return baseUrl_; }
    const std::vector<std::string>& styleSheetUrls() const { return styleSheetUrls_; }
    const std::vector<std::string>& imageUrls() const { return imageUrls_; }
    void setImage(const std::string& url, std::shared_ptr<Image> image) { images_[url] = std::move(image); }
    bool hasImage(const std::string& url) const { return images_.count(url) != 0; }
    // The picture handed in for an address; nullptr when none is (yet) or it failed.
    std::shared_ptr<Image> image(const std::string& url) const {
        const auto it = images_.find(url);
        return it == images_.end() ? nullptr : it->second;
    }
    void setViewport(int width, int height) { viewportWidth_ = width, viewportHeight_ = height; }
    // The context being drawn, for the clips litehtml sets without naming it; null after drawing.
    void setDrawingContext(Context* context);

    // ---- litehtml::document_container
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const char* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const char* caption) override;
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const char* tag_name, const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct FontEntry {
        Font font;
        unsigned decoration = 0;
        FontMetrics metrics;
        std::unordered_map<std::string, int> widths;
    };
    std::shared_ptr<Image> imageFor(const std::string& src, const std::string& baseUrl) const;

    std::string baseUrl_;
    HtmlDocument::StyleSheetSource styleSheets_;
    std::string title_;
    std::vector<std::string> styleSheetUrls_;
    std::set<std::string> styleSheetsAnswered_;
    std::optional<HtmlStyleBudget> styleBudget_; // the imported sheets' share, from the first one
    std::shared_ptr<const HtmlStyleBudget> importedFrom_;
    std::vector<std::string> imageUrls_;
    std::map<std::string, std::shared_ptr<Image>> images_;
    std::vector<std::unique_ptr<FontEntry>> fonts_;
    int viewportWidth_ = 320;
    int viewportHeight_ = 480;
    int clipDepth_ = 0;
    Context* drawing_ = nullptr; // valid during HtmlDocument::draw only
};

} // namespace platform::detail
