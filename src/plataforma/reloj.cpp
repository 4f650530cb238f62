/*
 * Sets the system clock from a local QDateTime through the platform's own call. Each setter keeps
 * the half the caller does not change: a new date keeps the current time of day, and a new time
 * keeps today's date.
 */
#include "plataforma/reloj.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <ctime>
#endif

namespace {

bool fijaRelojLocal(const QDateTime& momento)
{
    // An invalid moment reaches no platform call.
    if (!momento.isValid()) {
        return false;
    }
#ifdef Q_OS_WIN
    SYSTEMTIME st{};
    st.wYear = WORD(momento.date().year());
    st.wMonth = WORD(momento.date().month());
    st.wDay = WORD(momento.date().day());
    st.wHour = WORD(momento.time().hour());
    st.wMinute = WORD(momento.time().minute());
    st.wSecond = WORD(momento.time().second());
    // The fields are local time and the milliseconds stay zero; SetLocalTime returns nonzero on
    // success.
    return SetLocalTime(&st) != 0;
#else
    timespec ts{};
    // Only whole seconds since the epoch are set, with nanoseconds zero; clock_settime returns 0
    // on success.
    ts.tv_sec = time_t(momento.toSecsSinceEpoch());
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
#endif
}

}  // namespace

bool RelojSistemaQt::fijaFecha(const QDate& fecha)
{
    return fijaRelojLocal(QDateTime(fecha, QTime::currentTime()));
}

bool RelojSistemaQt::fijaHora(const QTime& hora)
{
    return fijaRelojLocal(QDateTime(QDate::currentDate(), hora));
}
