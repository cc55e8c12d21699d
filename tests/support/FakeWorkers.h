#pragma once

// Worker threads that only record what they are sent, a main-window link that records posted
// errors, and prompts that answer without a modal loop: the design sheet, the FIR dialogs and
// the analysis session are tested against these instead of the plot windows.
#include "core/CHError.h"
#include "core/CWGetSetData.h"
#include "core/CWMainWindowLink.h"
#include "core/CWUIThread.h"
#include "design/CWResponseTargets.h"
#include "dsp/CHCArrayFD.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad937x/CHAD937XBBConfig.h"
#include "support/Eventually.h"
#include "widgets/CWUserPrompts.h"

#include <QApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One thing a fake worker received: a plain message (set false) or a set request.
struct FakeEvent {
    bool set = false;
    int id = 0; // message kind or parameter id
    int valueType = 0;
    int intValue = 0;
    bool boolValue = false;
    std::string text;
    int numPoints = -1;     // an array's point count
    double startFreq = 0.0; // an array's first frequency (Hz)
    double freqStep = 0.0;
    std::string config; // "ad936x" or "ad937x" for a configuration record
    std::uint32_t dacRate = 0;
};

class FakeMainWindow : public CWMainWindowLink {
public:
    void PostMessage(int, CWUIThread&) override {}
    void PostError(const CHError& error, CWUIThread&) override {
        std::lock_guard lock(m_lock);
        m_errors.push_back(error);
    }
    std::vector<CHError> Errors() const {
        std::lock_guard lock(m_lock);
        return m_errors;
    }

private:
    mutable std::mutex m_lock;
    std::vector<CHError> m_errors;
};

class FakeWorker : public CWUIThread {
public:
    explicit FakeWorker(CWMainWindowLink& link) : CWUIThread(link) { Start(); }
    ~FakeWorker() override { Stop(); }

    std::vector<FakeEvent> Events() const {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    void ClearEvents() {
        std::lock_guard lock(m_lock);
        m_events.clear();
    }
    // The set requests with this id, oldest first.
    std::vector<FakeEvent> Sets(int id) const {
        std::vector<FakeEvent> sets;
        for (const FakeEvent& event : Events())
            if (event.set && event.id == id) sets.push_back(event);
        return sets;
    }

protected:
    void OnMsgSetParam(CWGetSetData& request) override {
        request.Serve("FakeWorker::SetParam", [&] {
            FakeEvent event;
            event.set = true;
            event.id = request.GetParamId();
            event.valueType = request.GetValueType();
            event.intValue = request.GetInt();
            event.boolValue = request.GetBool();
            event.text = request.GetString();
            if (event.valueType == CWGetSetData::ValueArray) {
                const CHCArrayFD& array = request.GetObject<CHCArrayFD>();
                event.numPoints = array.GetNumPoints();
                event.startFreq = array.GetStartFreq();
                event.freqStep = array.GetFreqIncrement();
            } else if (event.valueType == CWGetSetData::ValueConfig) {
                try {
                    event.dacRate = request.GetObject<CHAD936XBBConfig>().DACRate;
                    event.config = "ad936x";
                } catch (const CHError&) {
                    request.GetObject<CHAD937XBBConfig>();
                    event.config = "ad937x";
                }
            }
            Record(event);
        });
    }
    void OnPrivateMessage(const CWThreadMessage& message) override {
        FakeEvent event;
        event.id = message.kind;
        Record(event);
    }

private:
    void Record(const FakeEvent& event) {
        std::lock_guard lock(m_lock);
        m_events.push_back(event);
    }
    mutable std::mutex m_lock;
    std::vector<FakeEvent> m_events;
};

// The five response workers.
struct FakeTargets {
    FakeMainWindow link;
    FakeWorker analog{link};
    FakeWorker digital{link};
    FakeWorker total{link};
    FakeWorker fir{link};
    FakeWorker config{link};

    CWResponseTargets Targets() { return {&analog, &digital, &total, &fir, &config}; }
    void ClearEvents() {
        for (FakeWorker* worker : {&analog, &digital, &total, &fir, &config})
            worker->ClearEvents();
    }
};

// Records what would have been shown; file dialogs answer with the name set beforehand.
class FakePrompts : public CWUserPrompts {
public:
    struct Message {
        std::string text;
        std::string caption;
        Icon icon;
    };
    void ShowError(QWidget*, const CHError& error) override { errors.push_back(error); }
    void ShowMessage(QWidget*, const QString& text, const QString& caption, Icon icon) override {
        messages.push_back({text.toStdString(), caption.toStdString(), icon});
    }
    QString AskSaveFileName(QWidget*, const QStringList& filters) override {
        lastFilters = filters;
        return answer;
    }
    QString AskOpenFileName(QWidget*, const QStringList& filters) override {
        lastFilters = filters;
        return answer;
    }

    std::vector<CHError> errors;
    std::vector<Message> messages;
    QStringList lastFilters;
    QString answer;
};
