/*
 * Declares the classes without defining them, which is enough for pointers, references and
 * function signatures and spares a header their includes; code that calls a member, derives from a
 * class or needs its size must include the full definition.
 */
#pragma once

// The UI library's types, for headers that only name them.

namespace platform {

class ActivityIndicator;
class AlertView;
class AlertViewDelegate;
class Application;
class ApplicationDelegate;
class BarButtonItem;
class Button;
class Compositor;
class Control;
class DatePicker;
class Event;
class GestureRecognizer;
class ImageView;
class Label;
class LongPressGestureRecognizer;
class NavigationBar;
class NavigationController;
class NavigationControllerDelegate;
class NavigationItem;
class PageControl;
class PanGestureRecognizer;
class Picker;
class Responder;
class Screen;
class ScrollView;
class Switch;
class TableView;
class TableViewCell;
class TextField;
class TextView;
class Touch;
class TouchInjector;
class UrlOpener;
class View;
class ViewController;
class WebView;
class Window;

} // namespace platform
