/*
 * Builds and validates the axes limits dialog. The constructor creates each edit through AddField,
 * naming it by its caption, and places the edits in AxisGroup boxes. The x half is built only when
 * withXAxis is set. accept parses the fields in a fixed order and hands the result to
 * CHAxesLimitsDialog::Refusal. Refuse then uses Field, which looks up the edit by that name, to
 * show the message and focus the offending edit. Only a fully accepted set of values replaces
 * m_values.
 */
#include "plot/CWPlot2DLimitsDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Minimum size of the sunken frame that stands for the plot between the y and x halves.
const QSize kPlotFrameSize(200, 120);

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// One axis: its title, two edits with their captions and the auto/manual choice.
QGroupBox* AxisGroup(const std::string& title, QLineEdit* first, const char* firstCaption,
                     QLineEdit* second, const char* secondCaption, QRadioButton*& autoButton,
                     bool autoScale, QWidget* parent) {
    // Every widget here is parented to group, so the dialog owns them once group is added to its
    // layout.
    auto* group = new QGroupBox(parent);
    auto* grid = new QGridLayout(group);
    auto* titleLabel = new QLabel(Text(title), group);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setAccessibleName(Text(title));
    grid->addWidget(titleLabel, 0, 0, 1, 4);
    auto* firstLabel = new QLabel(firstCaption, group);
    auto* secondLabel = new QLabel(secondCaption, group);
    firstLabel->setBuddy(first);
    secondLabel->setBuddy(second);
    grid->addWidget(firstLabel, 1, 0);
    grid->addWidget(first, 1, 1);
    grid->addWidget(secondLabel, 1, 2);
    grid->addWidget(second, 1, 3);
    // autoButton is returned through the reference so the dialog can read the choice in accept.
    // The manual button needs no member, since it is the only other choice.
    autoButton = new QRadioButton(QStringLiteral("Auto Scale"), group);
    auto* manualButton = new QRadioButton(QStringLiteral("Manual Scale"), group);
    for (QRadioButton* button : {autoButton, manualButton})
        button->setAccessibleName(button->text());
    // The button group keeps Auto Scale and Manual Scale exclusive within this axis.
    auto* choice = new QButtonGroup(group);
    choice->addButton(autoButton);
    choice->addButton(manualButton);
    (autoScale ? autoButton : manualButton)->setChecked(true);
    grid->addWidget(autoButton, 2, 0, 1, 2);
    grid->addWidget(manualButton, 2, 2, 1, 2);
    // textEdited fires only on user edits, not on the initial text set by AddField. Opening the
    // dialog therefore keeps the saved auto or manual choice.
    for (QLineEdit* edit : {first, second})
        QObject::connect(edit, &QLineEdit::textEdited, manualButton,
                         [manualButton] { manualButton->setChecked(true); });
    return group;
}

} // namespace

CWPlot2DLimitsDlg::CWPlot2DLimitsDlg(const CHAxesLimitsDialogValues& values,
                                     const std::string& xTitle, const std::string& yTitle,
                                     QWidget* parent)
    : QDialog(parent), m_values(values) {
    setWindowTitle(values.withXAxis ? QStringLiteral("Axes Limits")
                                    : QStringLiteral("Y Axis Limits"));
    auto* layout = new QVBoxLayout(this);
    // The y half left of a frame standing for the plot, the x half below it.
    auto* axes = new QGridLayout;
    layout->addLayout(axes);
    // In mode 1 the low field is named "Y /Div" and shows yPerDivision. Messages and Refusal then
    // name it by that caption.
    const bool perDivision = values.mode == 1;
    m_yLow =
        AddField(perDivision ? "Y /Div" : "Y Min", perDivision ? values.yPerDivision : values.yMin);
    m_yMax = AddField("Y Max", values.yMax);
    axes->addWidget(AxisGroup(yTitle, m_yLow, perDivision ? "/Div" : "Min", m_yMax, "Max", m_yAuto,
                              values.yAutoScale, this),
                    0, 0);
    // Without the x half, m_xMin, m_xMax and m_xAuto stay null. accept skips the null edits and
    // keeps the stored xAutoScale.
    if (values.withXAxis) {
        auto* plotFrame = new QFrame(this);
        plotFrame->setObjectName(QStringLiteral("PlotFrame"));
        plotFrame->setAccessibleName(QStringLiteral("Plot"));
        plotFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        plotFrame->setMinimumSize(kPlotFrameSize);
        axes->addWidget(plotFrame, 0, 1);
        m_xMin = AddField("X Min", values.xMin);
        m_xMax = AddField("X Max", values.xMax);
        axes->addWidget(
            AxisGroup(xTitle, m_xMin, "Min", m_xMax, "Max", m_xAuto, values.xAutoScale, this), 1,
            1);
    }
    // The message label stays hidden until Refuse shows it.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* acceptButton =
        buttons->addButton(QStringLiteral("Accept"), QDialogButtonBox::AcceptRole);
    QPushButton* cancelButton =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Making Accept the default lets Enter in an edit try to accept.
    acceptButton->setDefault(true);
    for (QPushButton* button : {acceptButton, cancelButton})
        button->setAccessibleName(button->text());
    // QDialog::accept is virtual, so this connection runs the validating override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The name becomes both the object name, used by Field, and the accessible name, used in the
// "holds no number" message.
QLineEdit* CWPlot2DLimitsDlg::AddField(const char* name, double value) {
    auto* edit = new QLineEdit(Text(CHAxesLimitsDialog::FormatField(value)), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString::fromLatin1(name));
    return edit;
}

// findChild searches all descendants by object name and returns null when no edit has that name.
QLineEdit* CWPlot2DLimitsDlg::Field(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

QString CWPlot2DLimitsDlg::Message() const {
    return m_message->text();
}

// Selecting all the text lets the user retype the refused value at once.
void CWPlot2DLimitsDlg::Refuse(QLineEdit* field, const QString& message) {
    m_message->setText(message);
    m_message->setAccessibleName(message);
    m_message->show();
    field->setFocus();
    field->selectAll();
}

// Works on a copy, so a refused accept leaves m_values and the caller's values untouched.
void CWPlot2DLimitsDlg::accept() {
    CHAxesLimitsDialogValues typed = m_values;
    double low = 0.0;
    // Fields are parsed in the order y max, y low, x min, x max. Only the first field that fails
    // is reported.
    for (auto [edit, value] : {std::pair{m_yMax, &typed.yMax}, std::pair{m_yLow, &low},
                               std::pair{m_xMin, &typed.xMin}, std::pair{m_xMax, &typed.xMax}}) {
        if (!edit || CHAxesLimitsDialog::ParseField(edit->text().toStdString(), *value)) continue;
        Refuse(edit,
               QStringLiteral("The field \"%1\" holds no number.").arg(edit->accessibleName()));
        return;
    }
    (typed.mode == 1 ? typed.yPerDivision : typed.yMin) = low;
    typed.yAutoScale = m_yAuto->isChecked();
    if (m_xAuto) typed.xAutoScale = m_xAuto->isChecked();
    // An empty field name in the refusal means the values are accepted. Otherwise the name must
    // match an AddField name for Field to find the edit.
    const CHAxesLimitsRefusal refusal = CHAxesLimitsDialog::Refusal(typed);
    if (!refusal.field.empty()) {
        Refuse(Field(refusal.field.c_str()), Text(refusal.message));
        return;
    }
    // Clearing the message makes Message() empty after an accepted dialog.
    m_message->clear();
    m_message->hide();
    m_values = typed;
    QDialog::accept();
}
