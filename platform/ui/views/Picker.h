#pragma once

// Picker: spinning wheels of rows, one per component, asked of a data source and a delegate. A
// finger dragging a wheel turns it; on lift it settles on the nearest row, and a tap above or
// below the middle picks that row; either way the delegate hears didSelectRow when the row
// changed. selectRow changes the selection without telling the delegate.

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Picker;

class PickerDataSource {
public:
    virtual ~PickerDataSource() = default;
    virtual int numberOfComponentsInPicker(Picker& picker) = 0;
    virtual int numberOfRowsInComponent(Picker& picker, int component) = 0;
};

class PickerDelegate {
public:
    virtual ~PickerDelegate() = default;
    virtual std::optional<std::string> titleForRow(Picker& picker, int row, int component) {
        (void)picker, (void)row, (void)component;
        return std::nullopt;
    }
    virtual void didSelectRow(Picker& picker, int row, int component) {
        (void)picker, (void)row, (void)component;
    }
    virtual std::optional<double> widthForComponent(Picker& picker, int component) {
        (void)picker, (void)component;
        return std::nullopt;
    }
    virtual std::optional<double> rowHeightForComponent(Picker& picker, int component) {
        (void)picker, (void)component;
        return std::nullopt;
    }
};

class Picker : public View {
public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kRowHeight = 32;

    explicit Picker(const Rect& frame = {});
    static std::shared_ptr<Picker> create(const Rect& frame = {});

    std::shared_ptr<PickerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerDataSource> dataSource);
    std::shared_ptr<PickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerDelegate> delegate);

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return static_cast<int>(rows_.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 for a component without rows or out of range.
    int selectedRowInComponent(int component) const;
    // Clamped to the component's rows.
    void selectRow(int row, int component, bool animated);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

    // The component under an x position in the picker.
    int componentAtX(double x);
    Rect rectForComponent(int component);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void draw(Context& context, const Rect& rect) override;

private:
    double rowHeight(int component);
    void settle(int component, int row);

    std::weak_ptr<PickerDataSource> dataSource_;
    std::weak_ptr<PickerDelegate> delegate_;
    std::vector<int> rows_;
    std::vector<int> selected_;
    bool showsSelectionIndicator_ = false;
    // The wheel being turned: its component, where the finger went down and how far it moved.
    int dragComponent_ = -1;
    double dragStartY_ = 0;
    double dragOffset_ = 0;
};

} // namespace platform
