#pragma once
// Sunrise and sunset from the NOAA solar equations (fractional year, equation of time, solar
// declination, and the hour angle at a zenith of 90.833 degrees, which allows for refraction and the
// sun's radius).

// The UTC time, in minutes from midnight, of sunrise (or sunset) on that date at latitude (degrees,
// north positive) and longitude (degrees, east positive). False when the sun does not rise or set that
// day (polar day or night).
bool SunEventUtcMinutes(int year, int month, int day, double latitude, double longitude, bool sunrise,
                        double& minutes);
