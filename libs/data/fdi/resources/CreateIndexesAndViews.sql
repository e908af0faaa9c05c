-- The triggers, indexes and views of the fitness database.

-- At most one sport is the default, and "Other" takes over when the default sport is deleted.
DROP TRIGGER IF EXISTS Sports_tr1;
CREATE TRIGGER IF NOT EXISTS Sports_tr1 AFTER UPDATE OF IsDefault ON Sports FOR EACH ROW
WHEN new.IsDefault <> old.IsDefault AND new.IsDefault = 1
BEGIN
    UPDATE Sports SET IsDefault = 0 WHERE SportId <> new.SportId AND IsDefault = 1;
END;

DROP TRIGGER IF EXISTS Sports_tr2;
CREATE TRIGGER IF NOT EXISTS Sports_tr2 AFTER INSERT ON Sports FOR EACH ROW
WHEN new.IsDefault = 1
BEGIN
    UPDATE Sports SET IsDefault = 0 WHERE SportId <> new.SportId AND IsDefault = 1;
END;

DROP TRIGGER IF EXISTS Sports_tr3;
CREATE TRIGGER IF NOT EXISTS Sports_tr3 AFTER DELETE ON Sports FOR EACH ROW
WHEN old.IsDefault = 1 AND old.SportId <> 3
BEGIN
    UPDATE Sports SET IsDefault = 1 WHERE SportId = 3;
END;

DROP INDEX IF EXISTS Activities_ind1;
DROP INDEX IF EXISTS Activities_ind2;
DROP INDEX IF EXISTS Activities_ind3;
DROP INDEX IF EXISTS ActivitySegments_ind1;
DROP INDEX IF EXISTS ActivityLaps_ind1;
DROP INDEX IF EXISTS TrackSegments_ind1;
DROP INDEX IF EXISTS TrackSegments_ind2;
DROP INDEX IF EXISTS TrackPoints_ind1;
DROP INDEX IF EXISTS Courses_ind1;
DROP INDEX IF EXISTS CoursePoints_ind1;
DROP INDEX IF EXISTS WorkoutSteps_ind1;
DROP INDEX IF EXISTS WorkoutSchedule_ind1;
DROP INDEX IF EXISTS WorkoutSchedule_ind2;
DROP INDEX IF EXISTS FolderActivities_ind1;
DROP INDEX IF EXISTS FolderActivities_ind2;
DROP INDEX IF EXISTS FolderWeeks_ind1;

CREATE INDEX IF NOT EXISTS Activities_ind1 ON Activities (StartTime);
CREATE INDEX IF NOT EXISTS Activities_ind2 ON Activities (ActivityId);
CREATE INDEX IF NOT EXISTS Activities_ind3 ON Activities (TrackId);
CREATE INDEX IF NOT EXISTS ActivitySegments_ind1 ON ActivitySegments (ActivityId, StartTime, EndTime);
CREATE INDEX IF NOT EXISTS ActivityLaps_ind1 ON ActivityLaps (ActivityId, StartTime, EndTime);
CREATE INDEX IF NOT EXISTS TrackSegments_ind1 ON TrackSegments (TrackSegmentId, TrackId);
CREATE INDEX IF NOT EXISTS TrackSegments_ind2 ON TrackSegments (TrackId, TrackSegmentId);
CREATE INDEX IF NOT EXISTS TrackPoints_ind1 ON TrackPoints (TrackSegmentId, PointTime);
CREATE INDEX IF NOT EXISTS Courses_ind1 ON Courses (TrackId);
CREATE INDEX IF NOT EXISTS CoursePoints_ind1 ON CoursePoints (CourseId, PointTime);
CREATE INDEX IF NOT EXISTS WorkoutSteps_ind1 ON WorkoutSteps (WorkoutId);
CREATE INDEX IF NOT EXISTS WorkoutSchedule_ind1 ON WorkoutSchedule (WorkoutId);
CREATE INDEX IF NOT EXISTS WorkoutSchedule_ind2 ON WorkoutSchedule (WorkoutDate);
CREATE INDEX IF NOT EXISTS FolderActivities_ind1 ON FolderActivities (FolderId, ActivityId);
CREATE INDEX IF NOT EXISTS FolderActivities_ind2 ON FolderActivities (ActivityId);
CREATE UNIQUE INDEX IF NOT EXISTS FolderWeeks_ind1 ON FolderWeeks (FromDate, ToDate);

DROP VIEW IF EXISTS ActivitiesWithSegments_vw;
CREATE VIEW ActivitiesWithSegments_vw AS
SELECT DISTINCT ActivityId FROM ActivitySegments;

-- A lap belongs to the segment that holds both of its ends.
DROP VIEW IF EXISTS SegmentLaps_vw;
CREATE VIEW SegmentLaps_vw AS
SELECT lap.ActivityId AS ActivityId,
       seg.ActivitySegmentId AS ActivitySegmentId, seg.StartTime AS SegmentStartTime, seg.EndTime AS SegmentEndTime,
       lap.ActivityLapId AS ActivityLapId, lap.StartTime AS LapStartTime, lap.EndTime AS LapEndTime
FROM ActivitySegments seg
JOIN ActivityLaps lap ON lap.ActivityId = seg.ActivityId
WHERE lap.StartTime BETWEEN seg.StartTime AND seg.EndTime
  AND lap.EndTime BETWEEN seg.StartTime AND seg.EndTime;

-- The program reads none of the views below; they are for people who inspect a file.

DROP VIEW IF EXISTS ActivitiesWithLaps_vw;
CREATE VIEW ActivitiesWithLaps_vw AS
SELECT DISTINCT ActivityId FROM ActivityLaps;

DROP VIEW IF EXISTS FolderWeeks_vw;
CREATE VIEW FolderWeeks_vw AS
SELECT datetime(FromDate, 'unixepoch') AS FromDateUtc, datetime(ToDate, 'unixepoch') AS ToDateUtc,
       datetime(FromDate, 'unixepoch', 'localtime') AS FromDateLocal,
       datetime(ToDate, 'unixepoch', 'localtime') AS ToDateLocal
FROM FolderWeeks;

DROP VIEW IF EXISTS Activities_vw;
CREATE VIEW Activities_vw AS
SELECT a.ActivityId, a.TrackId, datetime(a.StartTime, 'unixepoch') AS StartTime, a.Name, a.SportId,
       s.Name AS SportName, a.DataSourceId, a.SourceWorkoutId, a.SourceCourseId
FROM Activities a
JOIN Sports s ON s.SportId = a.SportId;

DROP VIEW IF EXISTS ActivityLaps_vw;
CREATE VIEW ActivityLaps_vw AS
SELECT lap.ActivityLapId, lap.LapName, lap.ActivityId, lap.TriggerType, t.Description AS TriggerDescription,
       datetime(lap.StartTime, 'unixepoch') AS StartTime, datetime(lap.EndTime, 'unixepoch') AS EndTime
FROM ActivityLaps lap
JOIN TriggerTypes t ON t.TriggerType = lap.TriggerType;

DROP VIEW IF EXISTS ActivitySegments_vw;
CREATE VIEW ActivitySegments_vw AS
SELECT seg.ActivitySegmentId, seg.ActivityId, seg.TriggerType, t.Description AS TriggerDescription,
       seg.SportId, s.Name AS SportName,
       datetime(seg.StartTime, 'unixepoch') AS StartTime, datetime(seg.EndTime, 'unixepoch') AS EndTime
FROM ActivitySegments seg
JOIN TriggerTypes t ON t.TriggerType = seg.TriggerType
LEFT JOIN Sports s ON s.SportId = seg.SportId;

DROP VIEW IF EXISTS CoursesWithPoints_vw;
CREATE VIEW CoursesWithPoints_vw AS
SELECT DISTINCT CourseId FROM CoursePoints;

DROP VIEW IF EXISTS FolderActivities_vw;
CREATE VIEW FolderActivities_vw AS
SELECT parent.FolderId AS ParentId, parent.Name AS ParentName, f.FolderId, f.Name AS FolderName,
       item.Name AS ActivityName
FROM FolderActivities link
JOIN Activities item ON item.ActivityId = link.ActivityId
JOIN Folders f ON f.FolderId = link.FolderId
JOIN Folders parent ON parent.FolderId = f.ParentId;

DROP VIEW IF EXISTS FolderWorkouts_vw;
CREATE VIEW FolderWorkouts_vw AS
SELECT parent.FolderId AS ParentId, parent.Name AS ParentName, f.FolderId, f.Name AS FolderName,
       item.Name AS WorkoutName
FROM FolderWorkouts link
JOIN Workouts item ON item.WorkoutId = link.WorkoutId
JOIN Folders f ON f.FolderId = link.FolderId
JOIN Folders parent ON parent.FolderId = f.ParentId;

DROP VIEW IF EXISTS FolderCourses_vw;
CREATE VIEW FolderCourses_vw AS
SELECT parent.FolderId AS ParentId, parent.Name AS ParentName, f.FolderId, f.Name AS FolderName,
       item.Name AS CourseName
FROM FolderCourses link
JOIN Courses item ON item.CourseId = link.CourseId
JOIN Folders f ON f.FolderId = link.FolderId
JOIN Folders parent ON parent.FolderId = f.ParentId;

DROP VIEW IF EXISTS CourseLaps_vw;
CREATE VIEW CourseLaps_vw AS
SELECT lap.CourseLapId, lap.LapName, lap.CourseId, lap.TriggerType, t.Description AS TriggerDescription,
       datetime(lap.StartTime, 'unixepoch') AS StartTime, datetime(lap.EndTime, 'unixepoch') AS EndTime
FROM CourseLaps lap
LEFT OUTER JOIN TriggerTypes t ON t.TriggerType = lap.TriggerType;

DROP VIEW IF EXISTS CourseTracks_vw;
CREATE VIEW CourseTracks_vw AS
SELECT c.CourseId, c.Name AS CourseName, c.DataSourceId, c.Notes AS CourseNotes, t.TrackId,
       datetime(t.DateCreated, 'unixepoch') AS DateCreated, t.NELatitude, t.NELongitude, t.SWLatitude, t.SWLongitude
FROM Courses c
JOIN Tracks t ON t.TrackId = c.TrackId;

DROP VIEW IF EXISTS TotalsTable_vw;
CREATE VIEW TotalsTable_vw AS
SELECT owner.ActivityId, owner.TotalType, owner.OwnerId, t.*
FROM TotalsTable t
LEFT JOIN (
    SELECT ActivityId, 'Activity' AS TotalType, ActivityId AS OwnerId, TotalsTableId FROM Activities
    UNION ALL SELECT ActivityId, 'Activity Device', ActivityId, DeviceTotalsId FROM Activities
    UNION ALL SELECT ActivityId, 'Lap', ActivityLapId, TotalsTableId FROM ActivityLaps
    UNION ALL SELECT ActivityId, 'Lap Device', ActivityLapId, DeviceTotalsId FROM ActivityLaps
    UNION ALL SELECT ActivityId, 'Segment', ActivitySegmentId, TotalsTableId FROM ActivitySegments
    UNION ALL SELECT ActivityId, 'Segment Device', ActivitySegmentId, DeviceTotalsId FROM ActivitySegments
) owner ON owner.TotalsTableId = t.TotalsTableId;
