#pragma once

// Without TZ in the environment the C library looks at /etc/localtime again
// on every conversion from a local time, one file-system call each. Listing
// a month of orders converts thousands of stored times, so at start-up the
// program names the zone file once; the zone itself stays the machine's.
void pinLocalTimeZone();
