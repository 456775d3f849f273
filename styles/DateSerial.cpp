#include "styles/DateSerial.h"

double SerialToDate(double serial, bool date1904)
{
    if (date1904) return serial + 1462;
    // The 1900 system counts the day 1900-02-29, which never was.
    const double date = serial + 1;
    return date > 61 ? serial : date;
}

double DateToSerial(double date, bool date1904)
{
    if (date1904) return date - 1462;
    return date < 61 ? date - 1 : date;
}
