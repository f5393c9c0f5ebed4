#include "hostprogram.h"

#include "console/pigs.h"

HostProgram::HostProgram(Wadapi &link)
    : m_host(link, [this](int milliseconds) { m_waiter.wait(milliseconds); })
    , m_reader(m_host)
{
    // Door prizes can be drawn before the first throw seeds the generator; a
    // fixed start would name the same winner in every run.
    m_random.reseedFromTimeOfDay();
}

HostProgram::~HostProgram() = default;

bool HostProgram::start(QString *error)
{
    try {
        m_host.openLink();
    } catch (const Wadapi::InitError &e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    m_window = std::make_unique<Pigs>(m_host, m_reader, m_random);
    m_window->show();
    return true;
}
