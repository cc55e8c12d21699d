#include "design/CWZirazarAD936XDesignSheet.h"

#include "design/CWZirazarAD936XDesignPage.h"
#include "design/CWZirazarAD936XSavePage.h"
#include "widgets/CWAccessibleNames.h"

#include <QCloseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

CWZirazarAD936XDesignSheet::CWZirazarAD936XDesignSheet(QWidget* owner,
                                                       const CWResponseTargets& targets,
                                                       CWUserPrompts& prompts)
    : QDialog(owner), m_tabs(new QTabWidget(this)),
      m_transmitter(new CWZirazarAD936XXmtrPage(targets, prompts)),
      m_receiver(new CWZirazarAD936XRcvrPage(targets, prompts)),
      m_save(new CWZirazarAD936XSavePage(*m_transmitter, *m_receiver, targets, prompts)) {
    m_transmitter->SetOtherPage(*m_receiver);
    m_receiver->SetOtherPage(*m_transmitter);
    setWindowTitle("AD936x Design");
    setModal(false);
    for (QWidget* page : std::initializer_list<QWidget*>{m_transmitter, m_receiver, m_save})
        m_tabs->addTab(page, page->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    CWAccessibleNames::NameByText(*this);
}

void CWZirazarAD936XDesignSheet::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
    if (QWidget* owner = parentWidget()) owner->activateWindow();
}
