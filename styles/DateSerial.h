// The serial numbers a workbook stores for dates and the date values the
// formatters take (days since 1899-12-30, time of day as fraction).
#pragma once

// The date value of a serial number of the file.
// 1900 system: serials below 60 count from 1900-01-01, 60 (the day 1900-02-29
// that never was) and 61 are both 1900-03-01, later serials are the date
// value as they stand. 1904 system: serial + 1462.
double SerialToDate(double serial, bool date1904);
// The serial number the file stores for a date value; the day 1900-02-29
// never was and reads back as 1900-03-01.
double DateToSerial(double date, bool date1904);
