/*
 * Implements the dialogs that create or edit a rename rule and a metadata template. Their common
 * base supplies the Cancel and Save row and asks before edits are dropped, relying on hasEdits()
 * and discardQuestion() of the editor at hand. The rule editor reads its state straight from its
 * input fields, while the template editor keeps it in selected_ and values_ and makes the widgets
 * follow. Changes to patterns or field values rebuild the preview. A valid save puts the finished
 * item in result_ and accepts the dialog; nothing here writes it to storage.
 */
#include "features/workflows/presentation/workflow_editors.h"

#include "services/metadata_tag_mapper.h"
#include "utils/rename_pattern.h"
#include "utils/text.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/theme.h"
#include "utils/widgets/ui_kit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace {

// Also the starting value that hasEdits() compares with, so a new rule left untouched closes
// without a question.
const QString kDefaultRulePattern = QStringLiteral("{year}-{month}-{day}_{sequence:3}_{metadata:author}");

QFrame *card(QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setProperty("card", true);
    return frame;
}

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setProperty("divider", true);
    line->setFixedHeight(1);
    return line;
}

// Starts hidden and takes no room until setError() gives it a text.
QLabel *errorLabel(QWidget *parent) {
    auto *l = label(QString(), QStringLiteral("error"), parent);
    l->setWordWrap(true);
    l->hide();
    return l;
}

// Text and visibility change together, because nameError() takes a hidden label to mean that there
// is no error.
void setError(QLabel *l, const QString &text) {
    l->setText(text);
    l->setVisible(!text.isEmpty());
}

// A titled card for the right-hand column; its content scrolls when taller than the room.
QVBoxLayout *previewCard(QWidget *parent, QBoxLayout *into, const QString &title, const QString &iconName,
                         int stretch) {
    auto *frame = card(parent);
    auto *outer = new QVBoxLayout(frame);
    // The right margin is 8 here and the scrolled content adds 8 of its own, which makes 16 like
    // the left side while the scroll bar sits closer to the edge.
    outer->setContentsMargins(16, 14, 8, 12);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(frame);
    setThemedIcon(icon, iconName, 20, &ColorScheme::primary);
    header->addWidget(icon);
    header->addWidget(label(title, QStringLiteral("title"), frame), 1);
    outer->addLayout(header);
    auto *scroll = new QScrollArea(frame);
    scroll->setAccessibleName(title);
    // The content follows the width of the viewport, so long lines wrap or are elided instead of
    // needing the horizontal bar that is turned off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 8, 8, 0);
    layout->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    into->addWidget(frame, stretch);
    // The inner layout is returned, not the frame: what the caller adds lands in the scrolled
    // content below the title.
    return layout;
}

// Empties a layout but keeps the layout itself for refilling. Deleting an item does not delete the
// widget it manages, so the widget is scheduled for deletion first. A nested layout is its own
// item, so it has to be emptied before the delete. Spacers have neither and just go.
void clearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        if (item->layout()) clearLayout(item->layout());
        delete item;
    }
}

}  // namespace

// ---- What both editors share ----

QHBoxLayout *WorkflowEditorDialog::actionRow(const QString &saveText, std::function<void()> save) {
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *cancel = button(tr("Cancel"), QStringLiteral("text"), this);
    QPushButton *saveButton = button(saveText, QStringLiteral("filled"), this, QStringLiteral("save"));
    // Enter in a field saves; it never cancels.
    cancel->setAutoDefault(false);
    saveButton->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &WorkflowEditorDialog::reject);
    // The save callback decides whether the dialog closes: it checks the input and accepts only
    // when that is complete.
    connect(saveButton, &QPushButton::clicked, this, std::move(save));
    row->addWidget(cancel);
    row->addWidget(saveButton);
    return row;
}

// An empty name means a new item that has not been named yet, which gets the caller's own
// question. A new rule already called "Trip" is asked about as 'Trip'.
QString WorkflowEditorDialog::discardQuestion(const QString &name, const QString &newItemQuestion) const {
    return name.isEmpty() ? newItemQuestion : tr("Discard changes to '%1'?").arg(name);
}

// Cancel, Escape and the window's close button all arrive here, so this one check protects the
// edits on each of those ways out.
void WorkflowEditorDialog::reject() {
    if (!hasEdits()) {
        QDialog::reject();
        return;
    }
    // The task is not awaited here: it runs up to its question and goes on when the answer comes.
    // While a question is open, another Escape is ignored instead of stacking a second one.
    if (!asking_) askToDiscard();
}

QCoro::Task<> WorkflowEditorDialog::askToDiscard() {
    // Set before the first suspension, so that a reject() arriving while the question is open
    // already sees it.
    asking_ = true;
    auto asking =
        askChoice(this, QStringLiteral("DiscardChangesDialog"), tr("Discard changes?"), discardQuestion(),
                  {{tr("Keep Editing"), QStringLiteral("text"), 0}, {tr("Discard"), QStringLiteral("filled"), 1}});
    // The dialog may be destroyed during this wait, so the result is checked before any member is
    // touched.
    const int answer = co_await asking;
    if (answer == kDialogDestroyed) co_return;  // the editor itself is going, with its question
    asking_ = false;
    // Calls the base class directly; the override would still find the edits and ask again.
    if (answer == 1) QDialog::reject();
}

// ---- Rename rule editor ----

RenameRuleEditorDialog::RenameRuleEditorDialog(const std::optional<RenameConvention> &existing, QWidget *parent)
    : WorkflowEditorDialog(parent),
      existing_(existing),
      startName_(existing ? existing->name() : QString()),
      startPattern_(existing ? existing->pattern() : kDefaultRulePattern),
      startFolder_(existing ? existing->folderPattern() : QString()) {
    setObjectName(QStringLiteral("RenameRuleEditor"));
    const QString title = existing ? tr("Edit Rename Rule") : tr("Create Rename Rule");
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(label(title, QStringLiteral("dialogTitle"), this));
    auto *content = new QWidget(this);
    // Both columns scroll: the dialog fits even the smallest window.
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 8, 0, 0);
    columns->setSpacing(14);

    auto *leftScroll = new QScrollArea(content);
    leftScroll->setAccessibleName(tr("Rule"));
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    // Without this the scroll area itself would be an extra stop on the way through the fields
    // with Tab.
    leftScroll->setFocusPolicy(Qt::NoFocus);  // the fields inside take the focus, and scroll into view
    auto *left = new QWidget(leftScroll);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 8, 0);
    leftLayout->setSpacing(4);
    leftLayout->addWidget(label(tr("Rule name"), QStringLiteral("muted"), left));
    name_ = new QLineEdit(existing ? existing->name() : QString(), left);
    name_->setAccessibleName(tr("Rule name"));
    leftLayout->addWidget(name_);
    nameError_ = errorLabel(left);
    leftLayout->addWidget(nameError_);
    leftLayout->addSpacing(12);
    leftLayout->addWidget(label(tr("Pattern"), QStringLiteral("muted"), left));
    // One line: a file name holds no line break, and Tab leaves the field.
    pattern_ = new QLineEdit(startPattern_, left);
    pattern_->setObjectName(QStringLiteral("PatternField"));
    pattern_->setAccessibleName(tr("Pattern"));
    leftLayout->addWidget(pattern_);
    //: Do not translate the tokens in braces
    patternHint_ =
        label(tr("Example: {year}-{month}-{day}_{sequence:3}_{metadata:author}"), QStringLiteral("muted"), left);
    // This label has two uses: it shows the example, and save() turns it into the error line when
    // the pattern is missing. That is why patternError() relies on a flag and not on visibility.
    patternHint_->setWordWrap(true);
    leftLayout->addWidget(patternHint_);
    leftLayout->addSpacing(12);
    leftLayout->addWidget(label(tr("Folder pattern (optional)"), QStringLiteral("muted"), left));
    folder_ = new QLineEdit(startFolder_, left);
    folder_->setObjectName(QStringLiteral("FolderPatternField"));
    folder_->setAccessibleName(tr("Folder pattern"));
    folder_->setPlaceholderText(QStringLiteral("{taken:year}/{taken:year}-{taken:month}-{taken:day}"));
    leftLayout->addWidget(folder_);
    auto *folderHint = label(tr("Sorts the photos into folders, one level per /: below the folder they "
                                "are copied into, or below their own folder."),
                             QStringLiteral("muted"), left);
    folderHint->setWordWrap(true);
    leftLayout->addWidget(folderHint);
    leftLayout->addSpacing(12);
    // A token goes into the pattern field last clicked or typed in (the buttons take no focus
    // from a click); passing the folder field with Tab leaves the tokens to the name pattern.
    tokenTarget_ = pattern_;
    // Two routes move the target: the event filter handles a click into a field, and textEdited
    // handles typing after the field was reached by keyboard.
    for (QLineEdit *field : {pattern_, folder_}) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, field] { tokenTarget_ = field; });
    }
    struct TokenGroup {
        QString title;
        QString help;
        QStringList tokens;
    };
    // The tokens are inserted exactly as written here, so they stay outside tr(); titles and help
    // texts are translated. A group with an empty help text gets no help line.
    const QList<TokenGroup> groups{
        {tr("Date tokens"),
         tr("When applied: the date and time of the apply."),
         {"{year}", "{month}", "{day}", "{hour}", "{minute}", "{second}"}},
        {tr("Taken tokens"),
         tr("When taken: each photo's capture time (its DateTimeOriginal, else its CreateDate, else "
            "its file time); the photos of a RAW+JPEG shot take the RAW's."),
         {"{taken:year}", "{taken:month}", "{taken:day}", "{taken:hour}", "{taken:minute}", "{taken:second}"}},
        {tr("Sequence tokens"), {}, {"{sequence}", "{sequence:2}", "{sequence:3}"}},
        {tr("Place tokens"),
         tr("Where taken: the town nearest each photo's GPS (its own, or the GPS track's), its region "
            "and country; {place:city|text} gives the text for a photo without GPS."),
         {"{place:city}", "{place:region}", "{place:country}", "{place:countrycode}"}},
        {tr("Metadata tokens"),
         tr("A value of the photo's metadata; {metadata:key|text} gives the text when the photo has none."),
         {"{metadata:author}", "{metadata:camera model}", "{metadata:iso}", "{metadata:lensmodel}",
          "{metadata:datetimeoriginal}"}}};
    for (const auto &[groupTitle, help, tokens] : groups) {
        auto *group = card(left);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(14, 12, 14, 14);
        groupLayout->addWidget(label(groupTitle, QStringLiteral("title"), group));
        if (!help.isEmpty()) {
            auto *helpLine = label(help, QStringLiteral("muted"), group);
            helpLine->setWordWrap(true);
            groupLayout->addWidget(helpLine);
        }
        auto *wrap = new QWidget(group);
        auto *flow = new FlowLayout(wrap, 8, 8);
        for (const QString &token : tokens) {
            QPushButton *b = button(token, QStringLiteral("tonal"), wrap);
            // Reached with Tab (Space or Enter inserts); a click leaves the pattern its cursor and selection.
            b->setFocusPolicy(Qt::TabFocus);
            b->setAccessibleName(tr("Insert %1").arg(token));
            // The token is captured by value, because the loop's reference is gone by the time the
            // button is clicked.
            connect(b, &QPushButton::clicked, this, [this, token] { insertToken(token); });
            flow->addWidget(b);
        }
        groupLayout->addWidget(wrap);
        leftLayout->addWidget(group);
        leftLayout->addSpacing(8);
    }
    // Takes up spare height, so the groups stay together at the top of a tall dialog.
    leftLayout->addStretch(1);
    leftScroll->setWidget(left);
    columns->addWidget(leftScroll, 5);
    // preview_ is the layout that refreshPreview() empties and fills, so it has to exist before
    // the first refresh below. The stretch factors 5 and 4 give the rule column slightly more of
    // the width.
    preview_ = previewCard(content, columns, tr("Live preview"), QStringLiteral("drive_file_rename"), 4);
    layout->addWidget(content, 1);
    layout->addLayout(actionRow(tr("Save Rule"), [this] { save(); }));
    fitDialog(this, {968, 690});

    // Typing in the name removes its error at once; whether a name is present is checked again at
    // the next save.
    connect(name_, &QLineEdit::textChanged, this, [this] { setError(nameError_, {}); });
    connect(pattern_, &QLineEdit::textChanged, this, &RenameRuleEditorDialog::refreshPreview);
    connect(folder_, &QLineEdit::textChanged, this, &RenameRuleEditorDialog::refreshPreview);
    // The fields got their text before the signals were connected, so the first preview has to be
    // drawn explicitly.
    refreshPreview();
}

// Retargets the tokens when a field takes the focus from a mouse click; focus that arrives by Tab
// has another reason and changes nothing. The filter is installed on the two pattern fields alone,
// and the cast depends on it: anything else watched here must be a QLineEdit too. The event is
// passed on, so the field still handles it.
bool RenameRuleEditorDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        tokenTarget_ = static_cast<QLineEdit *>(watched);
    return WorkflowEditorDialog::eventFilter(watched, event);
}

// Asks isHidden() rather than isVisible(), which would also be false while the dialog itself is
// not on screen.
QString RenameRuleEditorDialog::nameError() const { return nameError_->isHidden() ? QString() : nameError_->text(); }
QString RenameRuleEditorDialog::patternError() const { return patternErrorShown_ ? patternHint_->text() : QString(); }

// Compares the raw texts with what the fields opened with, so even an added space counts as an
// edit, while typing something and removing it again does not.
bool RenameRuleEditorDialog::hasEdits() const {
    return name_->text() != startName_ || pattern_->text() != startPattern_ || folder_->text() != startFolder_;
}

// An existing rule is named as it was when opened, even if the name field now says otherwise. A
// new one goes by its typed name, trimmed so that blanks count as no name.
QString RenameRuleEditorDialog::discardQuestion() const {
    return WorkflowEditorDialog::discardQuestion(existing_ ? existing_->name() : text::trim(name_->text()),
                                                 tr("Discard this new rename rule?"));
}

// Runs the current patterns over four made-up photos, IMG_1000.jpg to IMG_1003.jpg, numbered 1 to
// 4. The preview shows these rows, and warnings() looks for duplicates in them.
QList<std::pair<QString, QString>> RenameRuleEditorDialog::sampleRows() const {
    QList<std::pair<QString, QString>> rows;
    const QString pattern = pattern_->text();  // exactly as typed
    for (int n = 1; n <= 4; ++n) {
        const QString title = QStringLiteral("Sample %1").arg(n);
        // The folder and the name are built from the same date, title and number, as they belong
        // to one photo.
        const QString folder =
            applyFolderPattern(folder_->text(), rename_samples::date(22), title, n, rename_samples::metadata());
        rows.append({QStringLiteral("IMG_%1.jpg").arg(999 + n),
                     (folder.isEmpty() ? QString() : folder + u'/') +
                         applyRenamePattern(pattern, rename_samples::date(22), title, n, rename_samples::metadata(),
                                            QStringLiteral(".jpg"))});
    }
    return rows;
}

// Collects everything worth telling about the patterns. Not all of it stops a save: save() refuses
// an empty pattern and the token and folder problems, while a missing sequence token, unsafe
// characters or duplicate samples are advice.
QStringList RenameRuleEditorDialog::warnings() const {
    const QString pattern = text::trim(pattern_->text());
    QStringList out;
    if (pattern.isEmpty()) out << tr("Pattern cannot be empty.");
    // Searched without the closing brace, so that {sequence} and forms with a width such as
    // {sequence:3} both count.
    if (!pattern.contains(QLatin1String("{sequence"))) out << tr("Add a sequence token to avoid duplicate filenames.");
    // Tokens are cut out before the character check, because {taken:year} contains a colon that
    // does not reach the file name. For "a:b{taken:year}" the text "a:b" remains and is reported.
    // A token without its closing brace is not cut out, so its colon is reported as well.
    static const QRegularExpression braces(QStringLiteral("\\{[^}]+\\}"));
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    // The tokens are removed from a copy, since remove() changes the string it is called on and
    // the later checks need the full pattern.
    if (QString(pattern).remove(braces).contains(unsafe)) out << tr("Static text contains unsafe filename characters.");
    if (std::any_of(pattern.begin(), pattern.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        out << tr("Line breaks, tabs and other control characters cannot be part of a file name.");
    // An empty answer means no problem. Others are made into a sentence: the first letter is
    // raised and a full stop added, so "some problem" becomes "Some problem."
    for (const QString &problem : {tokenProblem(pattern), folderPatternProblem(folder_->text())})
        if (!problem.isEmpty()) out << problem.left(1).toUpper() + problem.mid(1) + u'.';
    // The set drops repeats, so fewer than four entries means that at least two samples collide.
    // The rows include the folder, so equal names in different folders do not count as duplicates.
    QSet<QString> outputs;
    for (const auto &row : sampleRows()) outputs.insert(row.second);
    if (outputs.size() < 4) out << tr("Preview contains duplicate output names.");
    return out;
}

// The change raises textChanged, which refreshes the preview; no separate call is needed.
void RenameRuleEditorDialog::insertToken(const QString &token) {
    tokenTarget_->insert(token);  // over the selection, or at the cursor
}

// Throws the whole preview away and builds it anew from the current fields: the sample names
// first, then what the metadata lookups found, then the warnings. Nothing in the preview is kept
// between calls.
void RenameRuleEditorDialog::refreshPreview() {
    clearLayout(preview_);
    const ColorScheme &s = theme::current();
    for (const auto &[file, output] : sampleRows()) {
        // Created without a parent; adding it to the preview layout gives it one.
        auto *pair = new QWidget;
        auto *pairLayout = new QVBoxLayout(pair);
        pairLayout->setContentsMargins(0, 0, 0, 0);
        pairLayout->setSpacing(2);
        auto *source = new ElidedLabel(file, pair);
        source->setProperty("role", QStringLiteral("small"));
        auto *row = new QHBoxLayout;
        auto *arrow = new QLabel(pair);
        // Drawn for the dialog's current pixel ratio, so that the arrow stays sharp on a scaled
        // screen.
        arrow->setPixmap(
            icons::tintedPixmap(QStringLiteral("arrow_forward"), s.onSurfaceVariant, 14, devicePixelRatioF()));
        auto *target = new ElidedLabel(output, pair);
        target->setProperty("role", QStringLiteral("newName"));
        row->addWidget(arrow);
        row->addWidget(target, 1);
        pairLayout->addWidget(source);
        pairLayout->addLayout(row);
        preview_->addWidget(pair);
    }
    // Which tag each lookup reads in the sample photo, so that the exact name can be written.
    for (const auto &[key, tag] : metadataTagsFound(pattern_->text() + folder_->text(), rename_samples::metadata())) {
        // An empty tag means that the lookup matched nothing in the sample metadata; the line says
        // so instead of leaving the user with a silent gap in the name.
        auto *line = new ElidedLabel(tag.isEmpty() ? tr("{metadata:%1} finds nothing in the samples").arg(key)
                                                   : tr("{metadata:%1} reads %2 in the samples").arg(key, tag));
        line->setProperty("role", QStringLiteral("small"));
        preview_->addWidget(line);
    }
    const QStringList found = warnings();
    // The line separates the warnings from the samples, so it is left out when there are none.
    if (!found.isEmpty()) preview_->addWidget(divider(nullptr));
    for (const QString &warning : found) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(row);
        icon->setPixmap(icons::tintedPixmap(QStringLiteral("warning"), s.error, 16, devicePixelRatioF()));
        auto *text = label(warning, QStringLiteral("small"), row);
        text->setWordWrap(true);
        rowLayout->addWidget(icon, 0, Qt::AlignTop);
        rowLayout->addWidget(text, 1);
        preview_->addWidget(row);
    }
    // clearLayout() removed the previous stretch with the rest, so it is added again to keep the
    // rows at the top.
    preview_->addStretch(1);
}

// Checks the trimmed inputs and either focuses the field that needs attention or builds the result
// and closes. The token checks wait until name and pattern are both present, so missing input is
// dealt with first.
void RenameRuleEditorDialog::save() {
    const QString name = text::trim(name_->text());
    const QString pattern = text::trim(pattern_->text());
    const QString folderPattern = text::trim(folder_->text());
    if (!name.isEmpty() && !pattern.isEmpty() && !tokenProblem(pattern).isEmpty()) {
        pattern_->setFocus(Qt::OtherFocusReason);  // the problem is among the warnings
        return;
    }
    if (!name.isEmpty() && !pattern.isEmpty() && !folderPatternProblem(folderPattern).isEmpty()) {
        folder_->setFocus(Qt::OtherFocusReason);  // the problem is among the warnings
        return;
    }
    if (name.isEmpty() || pattern.isEmpty()) {
        (name.isEmpty() ? name_ : pattern_)->setFocus(Qt::OtherFocusReason);  // what is missing
        // When both are missing, both messages appear and the name gets the focus. The input that
        // is present has its message taken back: an empty text hides the name error, and the
        // pattern label returns to its example.
        setError(nameError_, name.isEmpty() ? tr("Enter a rename rule name before saving.") : QString());
        patternErrorShown_ = pattern.isEmpty();
        patternHint_->setText(patternErrorShown_ ? tr("Enter a naming pattern before saving.")
                                                 //: Do not translate the tokens in braces
                                                 : tr("Example: {year}-{month}-{day}_{sequence:3}_{metadata:author}"));
        patternHint_->setProperty("role", patternErrorShown_ ? QStringLiteral("error") : QStringLiteral("muted"));
        // A changed dynamic property does not restyle a widget by itself; taking the style off and
        // applying it again makes the new role visible.
        patternHint_->style()->unpolish(patternHint_);
        patternHint_->style()->polish(patternHint_);
        return;
    }
    // A new rule uses its name as id. An existing one keeps its id even when renamed, so it can
    // still be matched with the stored record, and it keeps its favourite mark and folder, which
    // this dialog does not edit.
    result_ =
        RenameConvention(existing_ ? existing_->id() : name, name, pattern, existing_ ? existing_->isFavorite() : false,
                         existing_ ? existing_->folderPath() : QString(), folderPattern);
    accept();
}

// ---- Metadata template editor ----

const QList<std::pair<QString, QStringList>> &MetadataTemplateEditorDialog::fieldGroups() {
    // The group names are also their keys; they are shown translated.
    static const QList<std::pair<QString, QStringList>> groups{
        {QStringLiteral(QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Common")),
         {"XMP.Title", "XMP.Description", "XMP.Keywords", "XMP.Headline", "XMP.Creator", "XMP.Copyright"}},
        {QStringLiteral("IPTC"),
         {"IPTC.Headline", "IPTC.Keywords", "IPTC.Caption", "IPTC.CopyrightNotice", "IPTC.Creator",
          "IPTC.CreatorJobTitle"}},
        {QStringLiteral("EXIF"),
         {"EXIF.DateTimeOriginal", "EXIF.ISO", "EXIF.FNumber", "EXIF.FocalLength", "EXIF.Make", "EXIF.Model",
          "EXIF.LensModel", "EXIF.ExposureTime", "EXIF.Flash", "EXIF.WhiteBalance"}},
        // The IPTC Core and Extension fields photographers fill in; each has its XMP place, so
        // it goes into sidecars too.
        {QStringLiteral(QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "IPTC Core and Extension")),
         {"XMP.Credit", "XMP.Source", "XMP.Instructions", "XMP.UsageTerms", "XMP.JobIdentifier", "XMP.Event",
          "XMP.PersonInImage", "XMP.Location", "XMP.City", "XMP.State", "XMP.Country", "XMP.CountryCode", "XMP.Rating",
          "XMP.Label"}},
        {QStringLiteral(QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Advanced")),
         {"XMP.CreatorContactInfo", "XMP.Rights", "XMP.Subject"}}};
    // A single list serves all callers. A key may stand in one group only, because the constructor
    // files its switch and value field under the key and a second entry would replace the first.
    return groups;
}

MetadataTemplateEditorDialog::MetadataTemplateEditorDialog(const std::optional<MetadataTemplate> &existing,
                                                           QWidget *parent)
    : WorkflowEditorDialog(parent), existing_(existing) {
    setObjectName(QStringLiteral("MetadataTemplateEditor"));
    const QString title = existing ? tr("Edit Metadata Template") : tr("Create Metadata Template");
    setWindowTitle(title);
    if (existing) {
        // Loads every stored field, including any whose key belongs to no group. Such a field gets
        // no switch, but it stays in selected_ and values_ and is therefore saved again instead of
        // being lost.
        for (const auto &[key, value] : existing->fields()) {
            selected_ << key;
            values_.insert(key, value);
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(label(title, QStringLiteral("dialogTitle"), this));
    auto *content = new QWidget(this);
    // Both columns scroll: the dialog fits even the smallest window.
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 8, 0, 0);
    contentLayout->setSpacing(4);
    contentLayout->addWidget(label(tr("Template name"), QStringLiteral("muted"), content));
    name_ = new QLineEdit(existing ? existing->name() : QString(), content);
    name_->setAccessibleName(tr("Template name"));
    contentLayout->addWidget(name_);
    nameError_ = errorLabel(content);
    contentLayout->addWidget(nameError_);
    contentLayout->addSpacing(12);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);

    auto *groupsScroll = new QScrollArea(content);
    groupsScroll->setAccessibleName(tr("Fields"));
    groupsScroll->setWidgetResizable(true);
    groupsScroll->setFrameShape(QFrame::NoFrame);
    // The bar's room is reserved from the start, so the fields do not shift sideways when an
    // opened group makes the column taller.
    groupsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    groupsScroll->setFocusPolicy(Qt::NoFocus);  // the switches and fields inside take the focus
    auto *groupsWidget = new QWidget(groupsScroll);
    auto *groupsLayout = new QVBoxLayout(groupsWidget);
    groupsLayout->setContentsMargins(0, 0, 8, 0);
    groupsLayout->setSpacing(10);
    for (const auto &[group, keys] : fieldGroups()) {
        auto *section = card(groupsWidget);
        auto *sectionLayout = new QVBoxLayout(section);
        sectionLayout->setContentsMargins(14, 10, 14, 10);
        auto *body = new QWidget(section);
        // The translated name is for display; the maps for headers and bodies use the untranslated
        // one, which is also what callers pass in.
        auto *header =
            new SectionToggle(QCoreApplication::translate("MetadataTemplateEditorDialog", group.toUtf8().constData()),
                              QString(), section);
        connect(header, &SectionToggle::toggled, body, &QWidget::setVisible);
        groupHeaders_.insert(group, header);
        sectionLayout->addWidget(header);
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(0, 6, 0, 0);
        bodyLayout->setSpacing(4);
        // The GPS switch goes into the one group that holds the city field. Its state is not set
        // here: the refresh() at the end of the constructor derives it from the loaded fields.
        if (keys.contains(QStringLiteral("XMP.City"))) {
            // The location fields from where each photo was taken, as their place tokens.
            auto *row = new QHBoxLayout;
            row->addWidget(label(tr("Fill City, State, Country from GPS"), QString(), body), 1);
            fillFromGps_ = new SwitchButton(body);
            fillFromGps_->setObjectName(QStringLiteral("FillLocationFromGps"));
            fillFromGps_->setAccessibleName(tr("Fill City, State, Country from GPS"));
            fillFromGps_->setToolTip(
                tr("City, State, Country and Country code of each photo from the "
                   "town nearest its GPS"));
            row->addWidget(fillFromGps_);
            bodyLayout->addLayout(row);
            connect(fillFromGps_, &SwitchButton::toggled, this, &MetadataTemplateEditorDialog::setFillFromGps);
        }
        for (const QString &key : keys) {
            auto *row = new QHBoxLayout;
            row->addWidget(label(key, QString(), body), 1);
            auto *toggle = new SwitchButton(body);
            toggle->setAccessibleName(key);
            // Set before the signal is connected. Otherwise a loaded field would call
            // setFieldSelected() and through it refresh(), which needs labels that are created
            // further down.
            toggle->setChecked(selected_.contains(key));
            row->addWidget(toggle);
            bodyLayout->addLayout(row);
            auto *valueRow = new QWidget(body);
            auto *valueLayout = new QHBoxLayout(valueRow);
            valueLayout->setContentsMargins(0, 0, 0, 0);
            valueLayout->setSpacing(6);
            auto *value = new QLineEdit(values_.value(key), valueRow);
            value->setAccessibleName(tr("%1 value").arg(key));
            valueLayout->addWidget(value, 1);
            valueLayout->addWidget(tokenMenuButton(value, key, valueRow));
            // The value row is visible only while its field is chosen. setFieldSelected() reaches
            // the row as the parent of the line edit, so the line edit must remain its direct
            // child.
            valueRow->setVisible(toggle->isChecked());
            bodyLayout->addWidget(valueRow);
            switches_.insert(key, toggle);
            valueFields_.insert(key, value);
            connect(toggle, &SwitchButton::toggled, this, [this, key](bool on) { setFieldSelected(key, on); });
            // Keeps values_ equal to the visible text; the preview and the saved fields are read
            // from there and not from the widgets.
            connect(value, &QLineEdit::textChanged, this, [this, key](const QString &text) {
                values_.insert(key, text);
                refresh();
            });
        }
        header->setChecked(group == QLatin1String("Common"));
        // Set directly, so that the body matches its header even if setChecked() changed nothing
        // and raised no signal.
        body->setVisible(header->isChecked());
        groupBodies_.insert(group, body);
        sectionLayout->addWidget(body);
        groupsLayout->addWidget(section);
    }
    groupsLayout->addStretch(1);
    groupsScroll->setWidget(groupsWidget);
    columns->addWidget(groupsScroll, 5);

    QVBoxLayout *preview = previewCard(content, columns, tr("Template preview"), QStringLiteral("layers"), 3);
    // Stays empty until refresh() writes the count. It is created without a parent because the
    // preview layout adopts it on the next line.
    countLine_ = label(QString(), QString(), nullptr);
    preview->addWidget(countLine_);
    auto *note = label(tr("Blank values preserve existing metadata during apply."), QStringLiteral("muted"), nullptr);
    note->setWordWrap(true);
    preview->addWidget(note);
    preview->addWidget(divider(nullptr));
    nothingChosen_ = label(tr("Choose fields to build this template."), QStringLiteral("supporting"), nullptr);
    nothingChosen_->setWordWrap(true);
    preview->addWidget(nothingChosen_);
    // The rows have a layout of their own, so refresh() can clear them without removing the count,
    // the note and the divider above.
    previewRows_ = new QVBoxLayout;
    previewRows_->setSpacing(8);
    preview->addLayout(previewRows_);
    preview->addStretch(1);
    contentLayout->addLayout(columns, 1);
    layout->addWidget(content, 1);
    layout->addLayout(actionRow(tr("Save Template"), [this] { save(); }));
    fitDialog(this, {968, 750});
    connect(name_, &QLineEdit::textChanged, this, [this] { setError(nameError_, {}); });
    // Must come last: it fills the count, the group subtitles, the GPS switch and the preview
    // rows, all of which have to exist by now.
    refresh();
}

// Pairs each location field with the token that fills it. The same list is used to switch the
// filling on, to undo it and to recognise it, so the three cannot drift apart.
const QList<std::pair<QString, QString>> &MetadataTemplateEditorDialog::locationFromGps() {
    static const QList<std::pair<QString, QString>> fields{{"XMP.City", "{place:city}"},
                                                           {"XMP.State", "{place:region}"},
                                                           {"XMP.Country", "{place:country}"},
                                                           {"XMP.CountryCode", "{place:countrycode}"}};
    return fields;
}

// True when all four fields are chosen and hold exactly their token. One field with other text,
// even {place:city|Home}, is enough to make it false.
bool MetadataTemplateEditorDialog::fillsFromGps() const {
    const auto &fields = locationFromGps();
    return std::all_of(fields.begin(), fields.end(), [this](const auto &f) {
        return selected_.contains(f.first) && values_.value(f.first) == f.second;
    });
}

// Switching on replaces whatever the four fields held. Switching off clears only fields that still
// hold their token: if the city was changed to "Paris", it stays chosen while the other three are
// emptied and deselected.
void MetadataTemplateEditorDialog::setFillFromGps(bool on) {
    for (const auto &[key, token] : locationFromGps()) {
        if (on) {
            // The value goes in first, because setFieldSelected() copies it from values_ into the
            // line edit. Its refresh() may turn the GPS switch off while some of the fields are
            // still unfilled; the call for the last field turns it on again.
            values_.insert(key, token);
            setFieldSelected(key, true);
        } else if (values_.value(key) == token) {
            values_.insert(key, QString());
            setFieldSelected(key, false);
        }
    }
}

// The one place that changes the selection, for the user's switches and for calls from code alike.
// Removing before appending prevents duplicates and puts a newly chosen field at the end. A
// deselected field keeps its text in values_, so choosing it again brings the text back.
void MetadataTemplateEditorDialog::setFieldSelected(const QString &key, bool on) {
    selected_.removeAll(key);
    if (on) selected_.append(key);
    if (auto *toggle = switches_.value(key); toggle && toggle->isChecked() != on) {
        // Blocked, because the toggled signal would lead straight back into this method.
        const QSignalBlocker block(toggle);
        toggle->setChecked(on);
    }
    if (auto *field = valueFields_.value(key)) {
        field->parentWidget()->setVisible(on);
        // Blocked, because textChanged would store the same value again and cause a refresh in
        // addition to the one below.
        const QSignalBlocker block(field);
        field->setText(values_.value(key));
    }
    refresh();
}

// With a line edit present, setting its text is enough: textChanged stores the value and
// refreshes. A key without one is stored directly. Neither path selects the field.
void MetadataTemplateEditorDialog::setFieldValue(const QString &key, const QString &value) {
    if (auto *field = valueFields_.value(key))
        field->setText(value);
    else
        values_.insert(key, value);
}

QString MetadataTemplateEditorDialog::countLine() const { return countLine_->text(); }
QString MetadataTemplateEditorDialog::nameError() const {
    return nameError_->isHidden() ? QString() : nameError_->text();
}
// Takes an untranslated name from fieldGroups(); the pointer found is used without a check, so an
// unknown name must not be passed.
QString MetadataTemplateEditorDialog::groupSubtitle(const QString &group) const {
    return groupHeaders_.value(group)->subtitle();
}
bool MetadataTemplateEditorDialog::isGroupExpanded(const QString &group) const {
    // Asks about visibility relative to the dialog, so the answer is right even before the dialog
    // is shown.
    return groupBodies_.value(group)->isVisibleTo(this);
}

QString MetadataTemplateEditorDialog::sampleValue(const QString &key) const {
    return resolveValueTokens(values_.value(key), rename_samples::valueTokens());
}

QToolButton *MetadataTemplateEditorDialog::tokenMenuButton(QLineEdit *field, const QString &key, QWidget *parent) {
    // The table is built once, so it holds the marked source texts; they are translated when a
    // menu is made.
    static const std::pair<const char *, const char *> tokens[] = {
        {"{filename}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Name before the apply")},
        {"{newname}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Name after the apply")},
        {"{title}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Title")},
        {"{sequence}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Sequence number")},
        {"{sequence:3}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Sequence number, 3 digits (any width)")},
        {"{taken:year}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Year taken")},
        {"{taken:month}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Month taken")},
        {"{taken:day}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Day taken")},
        {"{taken:hour}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Hour taken")},
        {"{taken:minute}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Minute taken")},
        {"{taken:second}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Second taken")},
        {"{year}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Year applied")},
        {"{month}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Month applied")},
        {"{day}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Day applied")},
        {"{hour}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Hour applied")},
        {"{minute}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Minute applied")},
        {"{second}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Second applied")},
        {"{place:city}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Town where it was taken (from its GPS)")},
        {"{place:region}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Region where it was taken")},
        {"{place:country}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Country where it was taken")},
        {"{place:countrycode}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "Country code where it was taken")},
        {"{metadata:model}", QT_TRANSLATE_NOOP("MetadataTemplateEditorDialog", "A value of the photo's metadata")},
    };
    auto *insert = new QToolButton(parent);
    insert->setText(QStringLiteral("{ }"));
    insert->setObjectName(QStringLiteral("InsertToken"));
    insert->setToolTip(tr("Insert a token: the value is filled in for each photo"));
    insert->setAccessibleName(tr("Insert token into %1").arg(key));
    // A click leaves the focus in the line edit, so its cursor and selection still say where the
    // token goes.
    insert->setFocusPolicy(Qt::TabFocus);
    // Opened without waiting for it (as a menu of its own loop would make a screen reader wait).
    auto *menu = new QMenu(insert);
    menu->setObjectName(QStringLiteral("TokenMenu"));
    menu->setAccessibleName(tr("Tokens"));
    for (const auto &[name, meaning] : tokens) {
        const QString token = QString::fromLatin1(name);
        // The tab character makes the menu show the meaning in its right-hand column, where
        // shortcuts normally stand.
        QAction *action = menu->addAction(
            QStringLiteral("%1\t%2").arg(token, QCoreApplication::translate("MetadataTemplateEditorDialog", meaning)));
        // The token replaces the selection or goes in at the cursor; the focus then moves to the
        // field so that typing can go on there.
        connect(action, &QAction::triggered, field, [field, token] {
            field->insert(token);
            field->setFocus(Qt::OtherFocusReason);
        });
    }
    // The menu is built once with its button and reopened for each click, just below the button's
    // left corner.
    connect(insert, &QToolButton::clicked, menu,
            [insert, menu] { menu->popup(insert->mapToGlobal(QPoint(0, insert->height()))); });
    return insert;
}

// Lists the first ten chosen fields in the order of choice. With twelve chosen, two are missing
// from these rows but still count in the line above. A blank value is shown as a note that the
// photo's own value stays.
QList<std::pair<QString, QString>> MetadataTemplateEditorDialog::previewRows() const {
    QList<std::pair<QString, QString>> rows;
    for (const QString &key : selected_.mid(0, 10)) {
        const QString value = values_.value(key);
        rows.append({key, value.isEmpty() ? tr("Preserve existing") : value});
    }
    return rows;
}

// Compares what would be saved with what was loaded. Text left behind in a deselected field is not
// an edit, since fields() leaves it out.
bool MetadataTemplateEditorDialog::hasEdits() const {
    const QString name = existing_ ? existing_->name() : QString();
    const OrderedMap start = existing_ ? existing_->fields() : OrderedMap();
    return name_->text() != name || !(fields() == start);
}

// As in the rule editor, the stored name comes before the typed one, and a new template without a
// name gets the general question.
QString MetadataTemplateEditorDialog::discardQuestion() const {
    return WorkflowEditorDialog::discardQuestion(existing_ ? existing_->name() : text::trim(name_->text()),
                                                 tr("Discard this new metadata template?"));
}

// Builds the map to be saved from the chosen keys in their order. Blank values are included, so a
// field that was chosen but not filled in is still chosen when the template is opened again.
OrderedMap MetadataTemplateEditorDialog::fields() const {
    OrderedMap out;
    for (const QString &key : selected_) out.set(key, values_.value(key));  // exactly as typed
    return out;
}

void MetadataTemplateEditorDialog::refresh() {
    // What an apply writes: fields with a value, under a key that names tags. Blank ones keep the
    // photo's own values.
    static const MetadataTagMapper mapper;
    // With three fields chosen, one of them blank and one under a key that maps to no tag, the
    // count is 1. Whitespace alone counts as blank.
    const auto written = std::count_if(selected_.begin(), selected_.end(), [this](const QString &key) {
        return !text::trim(values_.value(key)).isEmpty() && !mapper.tagsForField(key).isEmpty();
    });
    countLine_->setText(tr("%n field(s) will be written.", nullptr, int(written)));
    // The subtitles count chosen fields, blank or not, so their sum can differ from the number of
    // fields to be written.
    for (const auto &[group, keys] : fieldGroups()) {
        const auto count =
            std::count_if(keys.begin(), keys.end(), [this](const QString &k) { return selected_.contains(k); });
        groupHeaders_.value(group)->setSubtitle(tr("%n selected", nullptr, int(count)));
    }
    nothingChosen_->setVisible(selected_.isEmpty());
    // Lets the switch follow the fields, for example going off when the user edits the city by
    // hand. The signal is blocked, since it would run setFillFromGps() and clear the remaining
    // tokens.
    if (fillFromGps_ && fillFromGps_->isChecked() != fillsFromGps()) {
        const QSignalBlocker block(fillFromGps_);
        fillFromGps_->setChecked(fillsFromGps());
    }
    clearLayout(previewRows_);
    for (const auto &[key, value] : previewRows()) {
        auto *row = new QWidget;
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        rowLayout->addWidget(label(key, QString(), row));
        auto *shown = new ElidedLabel(value, row);
        shown->setProperty("role", QStringLiteral("muted"));
        rowLayout->addWidget(shown);
        // A value with tokens, as the sample photo would get it.
        if (tokensUsed(values_.value(key)).any()) {
            // The value row above shows the tokens as typed; this extra line shows them resolved
            // with the sample photo's data.
            auto *sample = new ElidedLabel(QStringLiteral("IMG_1000.jpg: %1").arg(sampleValue(key)), row);
            sample->setProperty("role", QStringLiteral("small"));
            rowLayout->addWidget(sample);
        }
        previewRows_->addWidget(row);
    }
}

// A name is all that is required; a template without any fields can be saved.
void MetadataTemplateEditorDialog::save() {
    const QString name = text::trim(name_->text());
    if (name.isEmpty()) {
        setError(nameError_, tr("Enter a template name before saving."));
        name_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The id is the name for a new template and stays unchanged for an existing one, even after
    // renaming. Favourite mark and folder are carried over, as this dialog has no inputs for them.
    result_ = MetadataTemplate(existing_ ? existing_->id() : name, name, existing_ ? existing_->isFavorite() : false,
                               existing_ ? existing_->folderPath() : QString(), fields());
    accept();
}
