-- Removes the tracks, data sources and totals that deleted items left behind. They stay until the next start so that
-- deleting is quick, and so is undoing it.

-- Without these, every TotalsTable row that goes would scan the tables that can refer to it. They are made here
-- because they are no part of the file format, and a file may come without them.
CREATE INDEX IF NOT EXISTS Courses_TotalsTableId ON Courses (TotalsTableId);
CREATE INDEX IF NOT EXISTS Courses_DeviceTotalsId ON Courses (DeviceTotalsId);
CREATE INDEX IF NOT EXISTS CourseLaps_TotalsTableId ON CourseLaps (TotalsTableId);
CREATE INDEX IF NOT EXISTS CourseLaps_DeviceTotalsId ON CourseLaps (DeviceTotalsId);
CREATE INDEX IF NOT EXISTS Activities_TotalsTableId ON Activities (TotalsTableId);
CREATE INDEX IF NOT EXISTS Activities_DeviceTotalsId ON Activities (DeviceTotalsId);
CREATE INDEX IF NOT EXISTS ActivityLaps_TotalsTableId ON ActivityLaps (TotalsTableId);
CREATE INDEX IF NOT EXISTS ActivityLaps_DeviceTotalsId ON ActivityLaps (DeviceTotalsId);
CREATE INDEX IF NOT EXISTS ActivitySegments_TotalsTableId ON ActivitySegments (TotalsTableId);
CREATE INDEX IF NOT EXISTS ActivitySegments_DeviceTotalsId ON ActivitySegments (DeviceTotalsId);
CREATE INDEX IF NOT EXISTS CoursePoints_TotalsTableId ON CoursePoints (TotalsTableId);

DELETE FROM Tracks
WHERE TrackId NOT IN (SELECT TrackId FROM Activities)
  AND TrackId NOT IN (SELECT TrackId FROM Courses);

-- A single NULL in the list would make NOT IN keep every row.
DELETE FROM DataSources
WHERE DataSourceId NOT IN (
    SELECT DataSourceId FROM Activities WHERE DataSourceId IS NOT NULL
    UNION SELECT DataSourceId FROM Courses WHERE DataSourceId IS NOT NULL
    UNION SELECT DataSourceId FROM Workouts WHERE DataSourceId IS NOT NULL
    UNION SELECT DataSourceId FROM Tracks WHERE DataSourceId IS NOT NULL
);

DROP TABLE IF EXISTS TotalsUsed;
CREATE TEMP TABLE TotalsUsed (TotalsTableId INTEGER PRIMARY KEY);
-- The key drops the repeats, which is quicker than sorting the whole list out first.
INSERT OR IGNORE INTO TotalsUsed (TotalsTableId)
    SELECT TotalsTableId FROM Courses WHERE TotalsTableId IS NOT NULL
    UNION ALL SELECT DeviceTotalsId FROM Courses WHERE DeviceTotalsId IS NOT NULL
    UNION ALL SELECT TotalsTableId FROM CourseLaps WHERE TotalsTableId IS NOT NULL
    UNION ALL SELECT DeviceTotalsId FROM CourseLaps WHERE DeviceTotalsId IS NOT NULL
    UNION ALL SELECT TotalsTableId FROM Activities WHERE TotalsTableId IS NOT NULL
    UNION ALL SELECT DeviceTotalsId FROM Activities WHERE DeviceTotalsId IS NOT NULL
    UNION ALL SELECT TotalsTableId FROM ActivityLaps WHERE TotalsTableId IS NOT NULL
    UNION ALL SELECT DeviceTotalsId FROM ActivityLaps WHERE DeviceTotalsId IS NOT NULL
    UNION ALL SELECT TotalsTableId FROM ActivitySegments WHERE TotalsTableId IS NOT NULL
    UNION ALL SELECT DeviceTotalsId FROM ActivitySegments WHERE DeviceTotalsId IS NOT NULL
    UNION ALL SELECT TotalsTableId FROM CoursePoints WHERE TotalsTableId IS NOT NULL;
DELETE FROM TotalsTable WHERE TotalsTableId NOT IN (SELECT TotalsTableId FROM TotalsUsed);
DROP TABLE IF EXISTS TotalsUsed;
