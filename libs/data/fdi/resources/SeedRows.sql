-- The fixed rows of a new fitness database. It empties Folders and Sports, so it is for new files only.

DELETE FROM NoJournalTables;
INSERT INTO NoJournalTables (TableName) VALUES
    ('NoJournalTables'), ('LogMessages'), ('Devices'), ('Options'), ('Profiles'), ('ProfileActivities'),
    ('ProfileActivityZones'), ('Bikes'), ('DataSourceTypes'), ('Genders'), ('HeartRateDisplayTypes'),
    ('IntensityTypes'), ('Manufacturers'), ('MetricTypes'), ('PowerDisplayTypes'), ('ProfileActivityZoneTypes'),
    ('SectionTypes'), ('SpeedDisplayTypes'), ('SportCategories'), ('TriggerTypes'), ('WorkoutStepDurationTypes'),
    ('WorkoutStepTargetTypes'), ('WorkoutStepTypes');

DELETE FROM Sports;
DELETE FROM SportCategories;
INSERT INTO SportCategories (SportCategoryId, Name) VALUES
    (0, 'Running'), (1, 'Biking'), (2, 'Other');
INSERT INTO Sports (SportId, Name, SportCategoryId, IsDefault, IsSystemDefined, IsMultisport, IsCategoryDefault) VALUES
    (1, 'Running',    0, 0, 1, 0, 1),
    (2, 'Biking',     1, 0, 1, 0, 1),
    (3, 'Other',      2, 1, 1, 0, 1),
    (4, 'MultiSport', 2, 0, 1, 1, 0);

DELETE FROM TriggerTypes;
INSERT INTO TriggerTypes (TriggerType, Description) VALUES
    (0, 'Manual'), (1, 'ByDistance'), (2, 'ByLocation'), (3, 'ByTime'), (4, 'ByHeartRate'), (5, 'TriggerEnd'),
    (6, 'SessionEnd'), (7, 'FitnessEquipment'), (8, 'AutoMultisport');

DELETE FROM SportToFolderMapping;
DELETE FROM Folders;
DELETE FROM SectionTypes;
INSERT INTO SectionTypes (SectionType, Name) VALUES
    (1, 'Courses'), (2, 'Activities'), (3, 'Workouts');

DELETE FROM DataSources;
DELETE FROM DataSourceTypes;
INSERT INTO DataSourceTypes (DataSourceType, Description) VALUES
    (0, 'Application'), (1, 'Device');

-- The manufacturer numbers of the FIT format. AddManufacturers.sql has the later ones.
DELETE FROM Manufacturers;
INSERT INTO Manufacturers (ManufacturerId, Name) VALUES
    (0, 'Unknown'), (1, 'Velmor'), (3, 'Zephyr'), (4, 'Dayton'), (5, 'Idt'), (6, 'Srm'), (7, 'Quarg'), (8, 'IBike'),
    (9, 'Saris'), (10, 'SparkHk'), (11, 'Tanita'), (12, 'Echowell'), (13, 'OrvaneOem'), (14, 'Nautilus'),
    (15, 'Orvane'), (16, 'Timex'), (17, 'Pedrigon'), (18, 'Xelic'), (19, 'Beurer'), (20, 'Cardiosport'),
    (21, 'AandD'), (22, 'Hmm'), (23, 'Suunto');

INSERT INTO DataSources (DataSourceType, ManufacturerId) VALUES (1, 1);

DELETE FROM Options;
INSERT INTO Options (StartOfWeekAdjustment) VALUES (-1);

DELETE FROM IntensityTypes;
INSERT INTO IntensityTypes (IntensityType, Description) VALUES
    (0, 'Active'), (1, 'Rest');

DELETE FROM CoursePointTypes;
INSERT INTO CoursePointTypes (CoursePointType, Description) VALUES
    (0, 'Generic'), (1, 'Summit'), (2, 'Valley'), (3, 'Water'), (4, 'Food'), (5, 'Danger'), (6, 'Left'),
    (7, 'Right'), (8, 'Straight'), (9, 'FirstAid'), (10, 'FourthCategory'), (11, 'ThirdCategory'),
    (12, 'SecondCategory'), (13, 'FirstCategory'), (14, 'HorsCategory'), (15, 'Sprint');

DELETE FROM Genders;
INSERT INTO Genders (Gender, Description) VALUES
    (0, 'Female'), (1, 'Male');

DELETE FROM PowerDisplayTypes;
INSERT INTO PowerDisplayTypes (PowerDisplayType, Description) VALUES
    (0, 'Percent FTP'), (1, 'Watts');

DELETE FROM HeartRateDisplayTypes;
INSERT INTO HeartRateDisplayTypes (HeartRateDisplayType, Description) VALUES
    (0, 'Percent of Max'), (1, 'Beats per minute');

DELETE FROM SpeedDisplayTypes;
INSERT INTO SpeedDisplayTypes (SpeedDisplayType, Description) VALUES
    (0, 'Pace'), (1, 'Speed');

DELETE FROM ProfileActivityZoneTypes;
INSERT INTO ProfileActivityZoneTypes (ProfileActivityZoneType, Description) VALUES
    (0, 'Heart Rate'), (1, 'Speed'), (2, 'Power'), (3, 'Met Rate');

DELETE FROM WorkoutStepTypes;
INSERT INTO WorkoutStepTypes (WorkoutStepType, Description) VALUES
    (0, 'Normal'), (1, 'RepeatNTimes'), (2, 'RepeatUntil');

DELETE FROM WorkoutStepDurationTypes;
INSERT INTO WorkoutStepDurationTypes (WorkoutStepDurationType, Description) VALUES
    (0, 'After Certain Distance'), (1, 'After Certain Time'), (2, 'When HR goes Above Level'),
    (3, 'When HR goes Below Level'), (4, 'After Calories Burned'), (5, 'When Press Lap Button'),
    (6, 'When Power goes above Level'), (7, 'When Power goes below Level');

DELETE FROM WorkoutStepTargetTypes;
INSERT INTO WorkoutStepTargetTypes (WorkoutStepTargetType, Description) VALUES
    (0, 'No Target'), (1, 'Keep Speed In Zone'), (2, 'Keep Cadence in Range'), (3, 'Keep HR in Zone'),
    (4, 'Keep Power in Zone');

DELETE FROM MetricTypes;
INSERT INTO MetricTypes (MetricType, Description) VALUES
    (0, 'Speed'), (1, 'Distance'), (2, 'Cadence'), (3, 'Altitude'), (4, 'HeartRate'), (5, 'Calories'), (6, 'Power'),
    (7, 'Grade'), (8, 'Resistance');

DELETE FROM TrainingTypes;
INSERT INTO TrainingTypes (TrainingType, Description) VALUES
    (0, 'Course'), (1, 'Regular Workout'), (2, 'Quick Workout'), (3, 'Interval Workout'), (4, 'Auto Multisport');
