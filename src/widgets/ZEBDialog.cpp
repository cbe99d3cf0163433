/*
 * Builds a frameless, application-modal dialog around a rounded card with a title row, a wrapped
 * description and a row of buttons. The constructor creates and wires everything, and the setters
 * afterwards only change texts and sizes. The buttons end the dialog through accept(), reject() or
 * done(), whose code becomes the result of exec(). Each time the dialog is shown it is placed over
 * the main window and closes the title popups.
 */
#include "ZEBDialog.h"

#include "ZEBButton.h"
#include "ZEBResourcePaths.h"
#include "ZEBWidgetHooks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Type 1 is the form with a single button. The reject button is created for it too, so
// setRejectText() and rejectButton() work for every type.
ZEBDialog::ZEBDialog(int type, const QString& title, const QString& description, const QString& acceptText,
                     const QString& rejectText, QWidget* parent)
    : QDialog(parent)
    , m_type(type)
{
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    // Together with the empty paintEvent() this leaves the window itself undrawn, so only the card
    // shows and its corners look round.
    setAttribute(Qt::WA_TranslucentBackground, true);
    setMouseTracking(false);
    setAutoFillBackground(true);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("ZEBDialog"));

    m_title = new QLabel(title);
    m_description = new QLabel(description);
    // Titles and descriptions carry service messages and user-given names: shown as written, never
    // as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_description->setTextFormat(Qt::PlainText);
    m_close = new QToolButton;
    m_accept = new ZEBButton(acceptText, ZEBButton::primary);
    m_reject = new ZEBButton(rejectText, ZEBButton::secondary);

    // done() with its own code lets the caller tell the close button (3) from the reject button
    // (0).
    connect(m_close, &QToolButton::clicked, this, [this]() { done(Closed); });
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    if (type != 1)
        connect(m_reject, &QPushButton::clicked, this, &QDialog::reject);

    setFixedWidth(m_width);
    for (QWidget* b : {static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_accept), static_cast<QWidget*>(m_reject)})
        b->setFocusPolicy(Qt::NoFocus);

    m_outer = new QHBoxLayout(this);
    m_outer->setSpacing(0);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_card = new QFrame(this);
    m_card->setStyleSheet(QStringLiteral("QFrame{background-color: #25272c;border:none;border-radius:3px;}"));
    m_outer->addWidget(m_card);
    m_cardLayout = new QVBoxLayout(m_card);
    // At the default width of 600 the side margins leave 552 px for the rows.
    m_cardLayout->setContentsMargins(24, 16, 24, 20);
    m_cardLayout->setSpacing(0);

    m_titleRow = new QWidget(m_card);
    m_titleRow->setFixedHeight(25);
    m_titleLayout = new QHBoxLayout(m_titleRow);
    m_titleLayout->setContentsMargins(0, 0, 0, 0);
    addWidgetClass(m_title, QStringLiteral("titleDialog"));
    addWidgetClass(m_close, QStringLiteral("closeDialog"));
    m_titleLayout->addWidget(m_title);
    m_titleLayout->addStretch();
    m_titleLayout->addWidget(m_close);

    m_description->setWordWrap(true);
    m_description->setContentsMargins(0, 0, 0, 0);
    addWidgetClass(m_description, QStringLiteral("descriptionDialog"));

    m_buttonRow = new QWidget(m_card);
    m_buttonLayout = new QHBoxLayout(m_buttonRow);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(16);
    m_accept->setFixedWidth(149);
    // Right alignment pushes accept against its neighbour. Of 552 px, reject takes 152 and the
    // spacing 16, which leaves 384, so accept covers 235 to 384 and both buttons sit at the right.
    m_buttonLayout->addWidget(m_accept, 0, Qt::AlignRight);
    if (type != 1) {
        m_reject->setFixedWidth(152);
        m_buttonLayout->addWidget(m_reject);
    } else {
        // The button joins no layout here, so it needs the dialog as its parent to be deleted with
        // it; without hide() it would appear on top of the card.
        m_reject->setParent(this);
        m_reject->hide();
    }

    m_cardLayout->addSpacing(3);
    m_cardLayout->addWidget(m_titleRow);
    m_cardLayout->addSpacing(16);
    m_cardLayout->addWidget(m_description);
    m_cardLayout->addSpacing(20);
    m_cardLayout->addWidget(m_buttonRow);
    m_cardLayout->addSpacing(3);
}

void ZEBDialog::setTitle(const QString& text)
{
    m_title->setText(text);
}

void ZEBDialog::setDescription(const QString& text)
{
    m_description->setText(text);
}

// Wraps the text at the width the label has at the time of the call and fixes the label to the
// resulting height. Call it once the layout has given the label its real width. The height stays
// fixed when setDescription() later changes the text.
void ZEBDialog::setDescriptionFitted(const QString& text)
{
    m_description->setText(text);
    const QRect bounds = m_description->fontMetrics().boundingRect(m_description->rect(),
                                                                   Qt::AlignLeft | Qt::TextWordWrap, text);
    m_description->setFixedHeight(bounds.height());
}

void ZEBDialog::setAcceptText(const QString& text)
{
    m_accept->setText(text);
}

void ZEBDialog::setRejectText(const QString& text)
{
    m_reject->setText(text);
}

void ZEBDialog::setDialogWidth(int width)
{
    m_width = width;
    setFixedWidth(width);
}

void ZEBDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog's handler is not called, so its Escape handling, which would reject the dialog, does
    // not run.
    event->ignore();
}

void ZEBDialog::paintEvent(QPaintEvent*)
{
}

void ZEBDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_accept->setFocus();
    if (QWidget* main = ZEBWidgetHooks::mainWindow()) {
        // A main window at (100, 50) of 1200 x 800 and a dialog 200 high give x = 100 + 600 - 300
        // = 400 and y = 50 + 400 - 100 = 350. Without a main window the dialog is not moved.
        const QRect g = main->geometry();
        // 300 is half the default width, kept when the width was changed.
        move(g.x() + g.width() / 2 - 300, g.y() + g.height() / 2 - height() / 2);
    }
    ZEBWidgetHooks::closeTitlePopups();
}
