#pragma once

#include "models/gps_track.h"

#include <QStringList>

class ExifToolService;

// Reads GPS track files (GPX, KML, NMEA, IGC, Garmin XML and TCX and ExifTool's other track
// formats) as ExifTool's -geotag reads them, all in one command: the fixes it takes, in UTC.
// `warnings` gets, per file that gives no fix, ExifTool's word for why. Throws StateError when no
// file gives a fix, and when ExifTool cannot be run.
GpsTrack loadGpsTracks(ExifToolService &tool, const QStringList &files, QStringList *warnings = nullptr);
