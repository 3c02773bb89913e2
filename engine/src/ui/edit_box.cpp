/*
 * Implements a text field: a clipped area with a label and a caret over an optional stretched
 * background. Typed input is filtered and cut to the length limit, appended to text_, shown
 * through refreshLabel and then reported to the delegate. Setters also end in refreshLabel, which
 * restyles the label and calls layoutText to place it and the caret. One static pointer names the
 * box being edited, so at most one box takes input at a time; opening another closes the first.
 */
#include "engine/ui/edit_box.h"

#include <algorithm>

#include "engine/bitmap_font.h"
#include "engine/renderer.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/text.h"

namespace engine {
namespace ui {

EditBox* EditBox::editingBox_ = nullptr;

namespace {
// Text inset from the box's left and right edges.
constexpr float kTextInset = 4.0f;
// The caret: its width, and its height as a share of the font size.
constexpr float kCaretWidth = 2.0f;
constexpr float kCaretHeightPerFontSize = 1.0f;

// The part of the box the text shows in: what its children draw is cut at
// its content box.
class TextArea : public Node {
public:
    std::string getDescription() const override { return "EditBoxTextArea"; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) override {
        // Returns before the clip is pushed, so every push is matched by the pop below.
        if (!isVisible()) {
            return;
        }
        const Size& size = getContentSize();
        renderer.pushClipRect(Rect(0, 0, size.width, size.height),
                              getNodeToParentTransform().concat(parentTransform));
        Node::visit(renderer, parentTransform, parentOpacity);
        renderer.popClip();
    }
};

// The text cursor: a bar of the node's colour over its content box.
class Caret : public Node {
public:
    std::string getDescription() const override { return "EditBoxCaret"; }
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override {
        const Size& size = getContentSize();
        renderer.fillRect(Rect(0, 0, size.width, size.height), Color4F(getDisplayedColor()), transform, opacity);
    }
};

// Byte length of the first `count` characters of UTF-8 text.
size_t prefixBytes(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of a character. In "aé€", with characters of 1, 2 and 3
        // bytes, a count of 2 returns 3. The min below keeps a sequence cut off at the end from
        // running past the text.
        size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        i = std::min(text.size(), i + len);
    }
    return i;
}

size_t characterCount(const std::string& text) { return BitmapFont::decodeUtf8(text).size(); }
}  // namespace

EditBox::EditBox() = default;

EditBox::~EditBox() {
    // Leaves no dangling pointer to a box destroyed while being edited; the delegate is not told.
    if (editingBox_ == this) {
        editingBox_ = nullptr;
    }
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    EditBox* box = createAutoreleased<EditBox>();
    if (box && !box->initWithSizeAndBackgroundSprite(size, background)) {
        return nullptr;  // autoreleased: the pool frees it
    }
    return box;
}

bool EditBox::init() {
    if (!Widget::init()) {
        return false;
    }
    textArea_ = createAutoreleased<TextArea>();
    label_ = TextNode::create();
    caret_ = createAutoreleased<Caret>();
    if (!textArea_ || !label_ || !caret_) {
        return false;
    }
    // The area stands between the box and its label and caret, so it has to pass the box's opacity
    // and colour on to them.
    textArea_->setCascadeOpacityEnabled(true);
    textArea_->setCascadeColorEnabled(true);
    // With this anchor the label's x is its left edge, which layoutText relies on when it slides
    // the text.
    label_->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    textArea_->addChild(label_, 0);
    textArea_->addChild(caret_, 1);
    Node::addChild(textArea_, 1);
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background) {
    // A box made with `new` (a subclass's own create) is set up here.
    if (!label_ && !init()) {
        return false;
    }
    if (background) {
        // A node can have one parent only, so a background already in a tree is refused.
        if (background->getParent()) {
            return false;
        }
        background_ = background;
        background_->setScale9Enabled(true);
        Node::addChild(background_, -1);
    }
    setSize(size);
    return true;
}

std::string EditBox::getDescription() const { return "EditBox"; }

void EditBox::setText(const char* text) {
    // Null counts as empty text. Text set from code skips the length limit and the line feed
    // filter of insertText, and the delegate is not told.
    text_ = text ? text : "";
    refreshLabel();
}

void EditBox::setPlaceHolder(const char* text) {
    placeholder_ = text ? text : "";
    refreshLabel();
}

void EditBox::setFont(const char* name, int size) {
    setFontName(name);
    setFontSize(size);
}
void EditBox::setFontName(const char* name) {
    fontName_ = name ? name : "";
    refreshLabel();
}
void EditBox::setFontSize(int size) {
    fontSize_ = size;
    refreshLabel();
}
void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}
void EditBox::setPlaceholderFont(const char* name, int size) {
    setPlaceholderFontName(name);
    setPlaceholderFontSize(size);
}
void EditBox::setPlaceholderFontName(const char* name) {
    placeholderFontName_ = name ? name : "";
    refreshLabel();
}
void EditBox::setPlaceholderFontSize(int size) {
    placeholderFontSize_ = size;
    refreshLabel();
}
void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    refreshLabel();
}

std::string EditBox::getDisplayedText() const {
    // Tested before the password case, so a placeholder is readable even in a password box.
    if (text_.empty()) {
        return placeholder_;
    }
    if (inputFlag_ == InputFlag::PASSWORD) {
        std::string masked;
        // One mark per character, not per byte: "né" takes 3 bytes and shows 2 marks.
        for (size_t i = characterCount(text_); i > 0; --i) {
            masked += kPasswordMark;
        }
        return masked;
    }
    return text_;
}

void EditBox::refreshLabel() {
    // Setters may run before init; their values are kept in the fields, and the refresh at the end
    // of init applies them.
    if (!label_) {
        return;
    }
    bool placeholder = text_.empty();
    label_->setFontName(placeholder ? placeholderFontName_ : fontName_);
    label_->setFontSize(static_cast<float>(placeholder ? placeholderFontSize_ : fontSize_));
    label_->setColor(placeholder ? placeholderColor_ : fontColor_);
    label_->setString(getDisplayedText());
    caret_->setColor(fontColor_);
    // Comes last because the layout measures the label, which needs its new font and string by
    // then.
    layoutText();
}

void EditBox::layoutText() {
    if (!textArea_) {
        return;
    }
    const Size& size = getContentSize();
    const float areaWidth = std::max(0.0f, size.width - 2 * kTextInset);
    textArea_->setContentSize(Size(areaWidth, size.height));
    textArea_->setPosition(Vec2(kTextInset, 0));
    const bool editing = isEditing();
    // With empty text the label holds the placeholder, whose width must not push the caret away
    // from the left edge.
    const float caretX = text_.empty() ? 0.0f : label_->getContentSize().width;
    // While editing, a text longer than the box slides left so that its end
    // and the caret show.
    const float shift = editing ? std::min(0.0f, areaWidth - kCaretWidth - caretX) : 0.0f;
    label_->setPosition(Vec2(shift, size.height / 2));
    const float caretHeight = std::min(size.height, fontSize_ * kCaretHeightPerFontSize);
    caret_->setContentSize(Size(kCaretWidth, caretHeight));
    caret_->setPosition(Vec2(shift + caretX, (size.height - caretHeight) / 2));
    caret_->setVisible(editing);
}

void EditBox::onSizeChanged() {
    const Size& size = getContentSize();
    if (background_) {
        background_->setPreferredSize(size);
        placeRenderer(background_);
    }
    layoutText();
}

void EditBox::releaseUpEvent() {
    openKeyboard();
    Widget::releaseUpEvent();
}

void EditBox::openKeyboard() {
    if (editingBox_ == this) {
        return;
    }
    if (editingBox_) {
        // The other box closes first, so its delegate hears the end before this one's hears the
        // beginning.
        editingBox_->closeKeyboard();
    }
    editingBox_ = this;
    layoutText();
    if (delegate_) {
        delegate_->editBoxEditingDidBegin(this);
    }
}

void EditBox::closeKeyboard() {
    if (editingBox_ != this) {
        return;
    }
    // Cleared before the delegate is called, so a closeKeyboard from inside that call returns at
    // once.
    editingBox_ = nullptr;
    layoutText();
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
    }
}

void EditBox::changed() {
    refreshLabel();
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

bool EditBox::insertText(const std::string& text) {
    if (!isEditing()) {
        // False means that this box is not being edited. True means the input was taken, even if
        // filtering or the limit left nothing to add.
        return false;
    }
    std::string add = text;
    if (inputMode_ != InputMode::ANY) {
        // Only the multi-line mode takes line feeds.
        std::string flat;
        for (char c : add) {
            if (c != '\n' && c != '\r') flat += c;
        }
        add = flat;
    }
    // A limit of 0 or less means no limit. With a limit of 5 and 4 characters present, "xyz" is
    // cut to "x". Text already over the limit leaves room 0, as the unsigned subtraction would
    // wrap. Line feeds are gone by now and use up no room.
    if (maxLength_ > 0) {
        size_t have = characterCount(text_);
        size_t room = have >= static_cast<size_t>(maxLength_) ? 0 : static_cast<size_t>(maxLength_) - have;
        add = add.substr(0, prefixBytes(add, room));
    }
    if (add.empty()) {
        return true;
    }
    text_ += add;
    changed();
    return true;
}

bool EditBox::deleteBackward() {
    if (!isEditing()) {
        return false;
    }
    if (text_.empty()) {
        return true;
    }
    size_t n = characterCount(text_);
    // Cuts a whole character, not a byte: "né" has 2 characters, so the first 1 is kept and both
    // bytes of the last one go. The empty case has returned above, so n - 1 cannot wrap.
    text_ = text_.substr(0, prefixBytes(text_, n - 1));
    changed();
    return true;
}

bool EditBox::sendReturn() {
    if (!isEditing()) {
        return false;
    }
    // The delegate may drop the last outside reference to the box, which still has to close its
    // keyboard afterwards. It hears the return before the end of editing.
    retain();
    if (delegate_) {
        delegate_->editBoxReturn(this);
    }
    closeKeyboard();
    release();
    return true;
}

// The box paints nothing itself; its background, label and caret are child nodes that do their own
// drawing.
void EditBox::draw(Renderer&, const AffineTransform&, float) {}

}  // namespace ui
}  // namespace engine
