-- The tables of the fitness database. Names, declared types and constraint names are part of the file format.
--
-- Times are seconds since 1970 UTC, dates are year * 10000 + month * 100 + day, positions are semicircles and flags
-- are 0 or 1. Lengths of VARCHAR columns are not enforced. The checks on positions are wider than any real position,
-- and stay so because existing files have them.

CREATE TABLE IF NOT EXISTS LogMessages (
    LogMessageId INTEGER PRIMARY KEY AUTOINCREMENT,
    Message      varchar(45) NOT NULL
);

-- The tables whose changes cannot be undone.
CREATE TABLE IF NOT EXISTS NoJournalTables (
    TableName varchar(15) NOT NULL,
    CONSTRAINT pk_NoJournalTables PRIMARY KEY (TableName)
);

-- One row. The start of the week is in days from Monday, with Sunday as -1; the two CurrentWeeks columns say what
-- FolderWeeks was last built for.
CREATE TABLE IF NOT EXISTS Options (
    StartOfWeekAdjustment   INT NOT NULL DEFAULT 0,
    CurrentDeviceId         long NULL,
    CurrentWeeksTimeZone    VARCHAR(45) NULL,
    CurrentWeeksStartOfWeek int NULL,
    ForceNewLeafProfileXfer int NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS Manufacturers (
    ManufacturerId INTEGER NOT NULL,
    Name           VARCHAR(45) NOT NULL,
    CONSTRAINT pk_Manufacturers PRIMARY KEY (ManufacturerId)
);

-- One row: the owner of the file. The Guid identifies the database.
CREATE TABLE IF NOT EXISTS Users (
    UserId INTEGER PRIMARY KEY,
    Name   VARCHAR(45) NULL,
    Guid   Varchar(45) NOT NULL
);

CREATE TABLE IF NOT EXISTS Bikes (
    BikeId                INTEGER PRIMARY KEY,
    Name                  VARCHAR(45) NOT NULL,
    WheelSize             INT NOT NULL,
    HasCadenceSensor      INT NOT NULL DEFAULT 0,
    HasPowerSensor        INT NOT NULL DEFAULT 0,
    HasSpeedSensor        INT NOT NULL DEFAULT 0,
    HasSpeedCadenceSensor INT NOT NULL DEFAULT 0,
    Weight                FLOAT NOT NULL,
    OdometerReading       FLOAT NOT NULL,
    AutoWheelSize         INT NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS Devices (
    DeviceId       INTEGER PRIMARY KEY,
    DeviceName     Varchar(45) NOT NULL,
    FriendlyName   VARCHAR(45) NULL,
    ProductId      VARCHAR(45) NULL,
    ManufacturerId int NULL,
    Version        VARCHAR(45) NULL,
    SerialNumber   VARCHAR(45) NULL,
    Xml            VARCHAR(45) NULL,
    CONSTRAINT fk_Devices_Manufacturers
        FOREIGN KEY (ManufacturerId) REFERENCES Manufacturers (ManufacturerId) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS TriggerTypes (
    TriggerType INT NOT NULL,
    Description VARCHAR(45) NOT NULL,
    CONSTRAINT pk_TriggerTypes PRIMARY KEY (TriggerType)
);

CREATE TABLE IF NOT EXISTS SportCategories (
    SportCategoryId      INT NOT NULL CHECK (SportCategoryId BETWEEN 0 AND 255),
    Name                 VARCHAR(45) NOT NULL,
    CanHavePowerInfo     INT NOT NULL DEFAULT 1,
    CanHaveSpeedInfo     INT NOT NULL DEFAULT 1,
    CanHaveHeartRateInfo INT NOT NULL DEFAULT 1,
    CONSTRAINT pk_SportCategories PRIMARY KEY (SportCategoryId)
);

CREATE TABLE IF NOT EXISTS Sports (
    SportId           INTEGER PRIMARY KEY,
    Name              VARCHAR(45) NOT NULL,
    SportCategoryId   INT NOT NULL,
    IsDefault         int NOT NULL DEFAULT 0,
    IsSystemDefined   INT NOT NULL DEFAULT 0,
    IsMultisport      INT NOT NULL DEFAULT 0,
    IsCategoryDefault INT NOT NULL DEFAULT 0,
    CONSTRAINT fk_Sports_SportCategories
        FOREIGN KEY (SportCategoryId) REFERENCES SportCategories (SportCategoryId) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS Genders (
    Gender      INT NOT NULL CHECK (Gender BETWEEN 0 AND 1),
    Description VARCHAR(45) NOT NULL,
    CONSTRAINT pk_Genders PRIMARY KEY (Gender)
);

-- The current profile is the one without a DateReplaced. DateOfBirth is a date, not a time.
CREATE TABLE IF NOT EXISTS Profiles (
    ProfileId        INTEGER PRIMARY KEY,
    DateCreated      DATETIME NOT NULL DEFAULT (strftime('%s', datetime('now'))),
    ProfileTimeStamp DATETIME NOT NULL,
    DateReplaced     DATETIME NULL,
    Weight           FLOAT NULL,
    Height           FLOAT NULL,
    ActivityClass    INT NULL CHECK (ActivityClass BETWEEN 0 AND 255),
    RestingHeartRate INT NULL CHECK (RestingHeartRate BETWEEN 0 AND 255),
    DateOfBirth      DATETIME NULL,
    Gender           INT NULL CHECK (Gender BETWEEN 0 AND 255),
    CONSTRAINT fk_Profiles_Genders
        FOREIGN KEY (Gender) REFERENCES Genders (Gender) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS PowerDisplayTypes (
    PowerDisplayType INTEGER NOT NULL CHECK (PowerDisplayType BETWEEN 0 AND 1),
    Description      VARCHAR(45) NOT NULL,
    CONSTRAINT pk_PowerDisplayTypes PRIMARY KEY (PowerDisplayType)
);

CREATE TABLE IF NOT EXISTS HeartRateDisplayTypes (
    HeartRateDisplayType INTEGER NOT NULL CHECK (HeartRateDisplayType BETWEEN 0 AND 1),
    Description          VARCHAR(45) NOT NULL,
    CONSTRAINT pk_HeartRateDisplayTypes PRIMARY KEY (HeartRateDisplayType)
);

CREATE TABLE IF NOT EXISTS SpeedDisplayTypes (
    SpeedDisplayType INTEGER NOT NULL CHECK (SpeedDisplayType BETWEEN 0 AND 1),
    Description      VARCHAR(45) NOT NULL,
    CONSTRAINT pk_SpeedDisplayTypes PRIMARY KEY (SpeedDisplayType)
);

-- A profile's settings for one sport category.
CREATE TABLE IF NOT EXISTS ProfileActivities (
    ProfileActivityId        INTEGER PRIMARY KEY,
    ProfileId                INT NOT NULL,
    SportCategoryId          INT NOT NULL CHECK (SportCategoryId BETWEEN 0 AND 255),
    MaxHeartRate             INT NULL CHECK (MaxHeartRate BETWEEN 0 AND 255),
    FunctionalThresholdPower INT NULL CHECK (FunctionalThresholdPower BETWEEN 0 AND 65535),
    GearWeight               FLOAT NULL,
    PowerDisplayType         INT NULL,
    HeartRateDisplayType     INT NOT NULL DEFAULT 0,
    SpeedDisplayType         INT NOT NULL DEFAULT 0,
    CONSTRAINT fk_ProfileActivities_SportCategories
        FOREIGN KEY (SportCategoryId) REFERENCES SportCategories (SportCategoryId) ON DELETE RESTRICT,
    CONSTRAINT fk_ProfileActivities_Profiles
        FOREIGN KEY (ProfileId) REFERENCES Profiles (ProfileId) ON DELETE CASCADE,
    CONSTRAINT fk_ProfileActivities_PowerDisplayTypes
        FOREIGN KEY (PowerDisplayType) REFERENCES PowerDisplayTypes (PowerDisplayType) ON DELETE RESTRICT,
    CONSTRAINT fk_ProfileActivities_SpeedDisplayTypes
        FOREIGN KEY (SpeedDisplayType) REFERENCES SpeedDisplayTypes (SpeedDisplayType) ON DELETE RESTRICT,
    CONSTRAINT fk_ProfileActivities_HeartRateDisplayTypes
        FOREIGN KEY (HeartRateDisplayType) REFERENCES HeartRateDisplayTypes (HeartRateDisplayType) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS ProfileActivityZoneTypes (
    ProfileActivityZoneType INTEGER NOT NULL CHECK (ProfileActivityZoneType BETWEEN 0 AND 255),
    Description             VARCHAR(45) NOT NULL,
    CONSTRAINT pk_ProfileActivityZoneTypes PRIMARY KEY (ProfileActivityZoneType)
);

-- The type of a zone decides which pair of bounds it fills.
CREATE TABLE IF NOT EXISTS ProfileActivityZones (
    ProfileActivityZoneId   INTEGER PRIMARY KEY,
    ProfileActivityId       INT NOT NULL,
    ProfileActivityZoneType INT NOT NULL,
    ZoneNumber              INT NOT NULL CHECK (ZoneNumber BETWEEN 0 AND 255),
    Name                    VARCHAR(45) NULL,
    LowFloat                FLOAT NULL,
    HighFloat               FLOAT NULL,
    LowInt                  INT NULL CHECK (LowInt BETWEEN 0 AND 65535),
    HighInt                 INT NULL CHECK (HighInt BETWEEN 0 AND 65535),
    FatCaloriesPerMinute    int NULL CHECK (FatCaloriesPerMinute BETWEEN 0 AND 255),
    TotalCaloriesPerMinute  int NULL CHECK (TotalCaloriesPerMinute BETWEEN 0 AND 65535),
    CONSTRAINT fk_ProfileActivityZones_ProfileActivities
        FOREIGN KEY (ProfileActivityId) REFERENCES ProfileActivities (ProfileActivityId) ON DELETE CASCADE,
    CONSTRAINT fk_ProfileActivityZones_ProfileActivityZoneTypes
        FOREIGN KEY (ProfileActivityZoneType) REFERENCES ProfileActivityZoneTypes (ProfileActivityZoneType) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS DataSourceTypes (
    DataSourceType int NOT NULL,
    Description    VARCHAR(45) NOT NULL,
    CONSTRAINT pk_DataSourceTypes PRIMARY KEY (DataSourceType)
);

-- The application or device that an item came from; shared between items.
CREATE TABLE IF NOT EXISTS DataSources (
    DataSourceId       INTEGER PRIMARY KEY,
    DataSourceType     INT NOT NULL,
    ManufacturerId     INT NOT NULL,
    Name               VARCHAR(45) NULL,
    SerialNumber       VARCHAR(45) NULL,
    ProductId          VARCHAR(45) NULL,
    Version            VARCHAR(45) NULL,
    BuildTime          VARCHAR(45) NULL,
    Builder            VARCHAR(45) NULL,
    BuildType          VARCHAR(45) NULL,
    DataSourceLanguage VARCHAR(45) NULL,
    CONSTRAINT fk_DataSources_DataSourceTypes
        FOREIGN KEY (DataSourceType) REFERENCES DataSourceTypes (DataSourceType) ON DELETE RESTRICT,
    CONSTRAINT fk_DataSources_Manufacturers
        FOREIGN KEY (ManufacturerId) REFERENCES Manufacturers (ManufacturerId) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS MetricTypes (
    MetricType  INTEGER NOT NULL CHECK (MetricType BETWEEN 0 AND 8),
    Description VARCHAR(45) NOT NULL,
    CONSTRAINT pk_MetricTypes PRIMARY KEY (MetricType)
);

CREATE TABLE IF NOT EXISTS Workouts (
    WorkoutId    INTEGER PRIMARY KEY,
    Name         VARCHAR(45) NOT NULL,
    SportId      INT NOT NULL,
    DataSourceId INT NULL,
    Notes        VARCHAR(45) NULL,
    CONSTRAINT fk_Workouts_Sports
        FOREIGN KEY (SportId) REFERENCES Sports (SportId) ON DELETE RESTRICT,
    CONSTRAINT fk_Workouts_DataSources
        FOREIGN KEY (DataSourceId) REFERENCES DataSources (DataSourceId) ON DELETE SET NULL
);

CREATE TABLE IF NOT EXISTS WorkoutStepTypes (
    WorkoutStepType INT NOT NULL CHECK (WorkoutStepType BETWEEN 0 AND 2),
    Description     VARCHAR(45) NOT NULL,
    CONSTRAINT pk_WorkoutStepTypes PRIMARY KEY (WorkoutStepType)
);

CREATE TABLE IF NOT EXISTS WorkoutStepDurationTypes (
    WorkoutStepDurationType INT NOT NULL CHECK (WorkoutStepDurationType BETWEEN 0 AND 7),
    Description             VARCHAR(45) NOT NULL,
    CONSTRAINT pk_WorkoutStepDurationTypes PRIMARY KEY (WorkoutStepDurationType)
);

CREATE TABLE IF NOT EXISTS WorkoutStepTargetTypes (
    WorkoutStepTargetType INT NOT NULL CHECK (WorkoutStepTargetType BETWEEN 0 AND 4),
    Description           VARCHAR(45) NOT NULL,
    CONSTRAINT pk_WorkoutStepTargetTypes PRIMARY KEY (WorkoutStepTargetType)
);

-- ParentStepId is the repeat that holds a step. TargetZone 0 stands for the range from TargetFrom to TargetTo.
CREATE TABLE IF NOT EXISTS WorkoutSteps (
    WorkoutStepId       INTEGER PRIMARY KEY,
    WorkoutId           INT NOT NULL,
    ParentStepId        INT NULL,
    SortOrder           INT NOT NULL CHECK (SortOrder BETWEEN 0 AND 255),
    CustomName          VARCHAR(45) NULL,
    WorkoutStepType     INT NOT NULL,
    IsRestingStep       INT NOT NULL DEFAULT 0,
    NumberOfRepetitions INT NOT NULL DEFAULT 1 CHECK (NumberOfRepetitions BETWEEN 0 AND 255),
    DurationType        INT NULL,
    DurationValue       INT NULL,
    DurationDisplayType INT NULL CHECK (DurationDisplayType BETWEEN 0 AND 255),
    TargetType          INT NULL,
    TargetZone          INT NULL CHECK (TargetZone BETWEEN 0 AND 255),
    TargetFrom          DOUBLE NULL,
    TargetTo            DOUBLE NULL,
    TargetDisplayType   INT NULL CHECK (TargetDisplayType BETWEEN 0 AND 255),
    CONSTRAINT fk_WorkoutSteps_Workouts
        FOREIGN KEY (WorkoutId) REFERENCES Workouts (WorkoutId) ON DELETE CASCADE,
    CONSTRAINT fk_WorkoutSteps
        FOREIGN KEY (ParentStepId) REFERENCES WorkoutSteps (WorkoutStepId) ON DELETE CASCADE,
    CONSTRAINT fk_WorkoutSteps_WorkoutStepTypes
        FOREIGN KEY (WorkoutStepType) REFERENCES WorkoutStepTypes (WorkoutStepType) ON DELETE RESTRICT,
    CONSTRAINT fk_WorkoutSteps_WorkoutStepDurationTypes
        FOREIGN KEY (DurationType) REFERENCES WorkoutStepDurationTypes (WorkoutStepDurationType) ON DELETE RESTRICT,
    CONSTRAINT fk_WorkoutSteps_WorkoutStepTargetTypes
        FOREIGN KEY (TargetType) REFERENCES WorkoutStepTargetTypes (WorkoutStepTargetType) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS WorkoutSchedule (
    WorkoutId   INT NOT NULL,
    WorkoutDate INT NOT NULL,
    CONSTRAINT pk_WorkoutSchedule PRIMARY KEY (WorkoutId, WorkoutDate),
    CONSTRAINT fk_WorkoutSchedule_Workouts
        FOREIGN KEY (WorkoutId) REFERENCES Workouts (WorkoutId) ON DELETE CASCADE
);

-- Items name their computed totals by TotalsTableId and those that the device reported by DeviceTotalsId.
CREATE TABLE IF NOT EXISTS TotalsTable (
    TotalsTableId       INTEGER PRIMARY KEY,
    TotalDistance       DOUBLE NULL,
    TotalTime           double NULL,
    TotalPauseTime      double NULL,
    TotalMovingTime     double NULL,
    TotalAscent         DOUBLE NULL,
    TotalDescent        DOUBLE NULL,
    TotalCalories       INT NULL CHECK (TotalCalories BETWEEN 0 AND 65535),
    TotalFatCalories    INT NULL CHECK (TotalFatCalories BETWEEN 0 AND 65535),
    TotalSteps          int NULL CHECK (TotalSteps BETWEEN 0 AND 65535),
    AverageSpeed        DOUBLE NULL,
    AverageHeartRate    INT NULL CHECK (AverageHeartRate BETWEEN 0 AND 255),
    AverageCadence      INT NULL CHECK (AverageCadence BETWEEN 0 AND 255),
    AveragePower        INT NULL CHECK (AveragePower BETWEEN 0 AND 65535),
    AveragePowerZeroInc INT NULL CHECK (AveragePowerZeroInc BETWEEN 0 AND 65535),
    AveragePowerZeroExc INT NULL CHECK (AveragePowerZeroExc BETWEEN 0 AND 65535),
    MaxHeartRate        INT NULL CHECK (MaxHeartRate BETWEEN 0 AND 255),
    MaxSpeed            DOUBLE NULL,
    MaxCadence          INT NULL CHECK (MaxCadence BETWEEN 0 AND 255),
    MaxPower            INT NULL CHECK (MaxPower BETWEEN 0 AND 65535),
    StartTime           DATETIME NULL,
    EndTime             DATETIME NULL
);

CREATE TABLE IF NOT EXISTS Tracks (
    TrackId      INTEGER PRIMARY KEY,
    DateCreated  DATETIME NOT NULL,
    DataSourceId INT NULL,
    NELatitude   BIGINT NULL CHECK (NELatitude BETWEEN -10737418244 AND 10737418244),
    NELongitude  BIGINT NULL CHECK (NELongitude BETWEEN -21474836488 AND 21474836487),
    SWLatitude   BIGINT NULL CHECK (SWLatitude BETWEEN -10737418244 AND 10737418244),
    SWLongitude  BIGINT NULL CHECK (SWLongitude BETWEEN -21474836488 AND 21474836487),
    CONSTRAINT fk_Tracks_DataSources
        FOREIGN KEY (DataSourceId) REFERENCES DataSources (DataSourceId) ON DELETE SET NULL
);

CREATE TABLE IF NOT EXISTS TrackSegments (
    TrackSegmentId INTEGER PRIMARY KEY,
    TrackId        INT NOT NULL,
    CONSTRAINT fk_TrackSegments_Tracks
        FOREIGN KEY (TrackId) REFERENCES Tracks (TrackId) ON DELETE CASCADE
);

CREATE TABLE IF NOT EXISTS IntensityTypes (
    IntensityType INTEGER PRIMARY KEY,
    Description   VARCHAR(45) NOT NULL
);

CREATE TABLE IF NOT EXISTS TrackPoints (
    TrackPointId      INTEGER PRIMARY KEY,
    TrackSegmentId    INT NOT NULL,
    PointTime         DATETIME NOT NULL,
    Latitude          BIGINT NULL CHECK (Latitude BETWEEN -10737418244 AND 10737418244),
    Longitude         BIGINT NULL CHECK (Longitude BETWEEN -21474836488 AND 21474836487),
    Altitude          DOUBLE NULL,
    DistanceFromStart DOUBLE NULL CHECK (DistanceFromStart >= 0),
    PowerValue        INT NULL CHECK (PowerValue BETWEEN 0 AND 65535),
    Temperature       DOUBLE NULL,
    HeartRate         INT NULL CHECK (HeartRate BETWEEN 0 AND 255),
    Cadence           INT NULL CHECK (Cadence BETWEEN 0 AND 255),
    Speed             DOUBLE NULL,
    HasSensorLegacy   INT NULL,
    LegacySensorType  INT NULL CHECK (LegacySensorType BETWEEN 0 AND 1),
    CONSTRAINT fk_TrackPoints_TrackSegments
        FOREIGN KEY (TrackSegmentId) REFERENCES TrackSegments (TrackSegmentId) ON DELETE CASCADE
);

CREATE TABLE IF NOT EXISTS Courses (
    CourseId       INTEGER PRIMARY KEY,
    TrackId        INT NOT NULL,
    Name           VARCHAR(45) NOT NULL,
    DataSourceId   INT NULL,
    DeviceTotalsId INT NULL,
    TotalsTableId  INT NULL,
    Notes          VARCHAR(45) NULL,
    CONSTRAINT fk_Courses_Tracks
        FOREIGN KEY (TrackId) REFERENCES Tracks (TrackId) ON DELETE RESTRICT,
    CONSTRAINT fk_Courses_DataSources
        FOREIGN KEY (DataSourceId) REFERENCES DataSources (DataSourceId) ON DELETE SET NULL,
    CONSTRAINT fk_Courses_TotalsTable
        FOREIGN KEY (TotalsTableId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_Courses_TotalsTable1
        FOREIGN KEY (DeviceTotalsId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL
);

CREATE TABLE IF NOT EXISTS CourseLaps (
    CourseLapId    INTEGER PRIMARY KEY,
    CourseId       INT NOT NULL,
    LapName        VARCHAR(45) NULL,
    LapNumber      INT NOT NULL CHECK (LapNumber BETWEEN -2147483648 AND 2147483647),
    TriggerType    INT NULL,
    DeviceTotalsId INT NULL,
    TotalsTableId  INT NULL,
    StartTime      DATETIME NULL,
    EndTime        DATETIME NULL,
    IntensityType  INT NOT NULL,
    Notes          VARCHAR(45) NULL,
    CONSTRAINT fk_CourseLaps_Courses
        FOREIGN KEY (CourseId) REFERENCES Courses (CourseId) ON DELETE CASCADE,
    CONSTRAINT fk_CourseLaps_TotalsTable
        FOREIGN KEY (TotalsTableId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_CourseLaps_TotalsTable1
        FOREIGN KEY (DeviceTotalsId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_CourseLaps_TriggerTypes
        FOREIGN KEY (TriggerType) REFERENCES TriggerTypes (TriggerType) ON DELETE RESTRICT,
    CONSTRAINT fk_CourseLaps_IntensityTypes
        FOREIGN KEY (IntensityType) REFERENCES IntensityTypes (IntensityType) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS CoursePointTypes (
    CoursePointType INT NOT NULL CHECK (CoursePointType BETWEEN 0 AND 65535),
    Description     VARCHAR(45) NOT NULL,
    SymbolName      VARCHAR(45) NULL,
    CONSTRAINT pk_CoursePointTypes PRIMARY KEY (CoursePointType)
);

CREATE TABLE IF NOT EXISTS CoursePoints (
    CoursePointId   INTEGER PRIMARY KEY,
    CourseId        INT NOT NULL,
    Name            VARCHAR(45) NOT NULL,
    CoursePointType INT NOT NULL,
    Latitude        INT NOT NULL,
    Longitude       INT NOT NULL,
    Altitude        DOUBLE NULL,
    PointTime       DATETIME NOT NULL,
    TotalsTableId   INT NULL,
    Notes           VARCHAR(45) NULL,
    CONSTRAINT fk_CoursePoints_Courses
        FOREIGN KEY (CourseId) REFERENCES Courses (CourseId) ON DELETE CASCADE,
    CONSTRAINT fk_CoursePoints_TotalsTable
        FOREIGN KEY (TotalsTableId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_CoursePoints_CoursePointTypes
        FOREIGN KEY (CoursePointType) REFERENCES CoursePointTypes (CoursePointType) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS TrainingTypes (
    TrainingType INT NOT NULL CHECK (TrainingType BETWEEN 0 AND 4),
    Description  VARCHAR(45) NOT NULL,
    CONSTRAINT pk_TrainingTypes PRIMARY KEY (TrainingType)
);

CREATE TABLE IF NOT EXISTS Activities (
    ActivityId           INTEGER PRIMARY KEY,
    StartTime            DATETIME NOT NULL,
    Name                 VARCHAR(45) NULL,
    TrackId              INT NOT NULL,
    SportId              INT NOT NULL,
    DataSourceId         INT NULL,
    DeviceTotalsId       INT NULL,
    TotalsTableId        INT NULL,
    Notes                VARCHAR(45) NULL,
    TrainingType         INT NULL,
    SourceWorkoutId      INT NULL,
    SourceCourseId       INT NULL,
    QuickWorkoutTime     INT NULL CHECK (QuickWorkoutTime BETWEEN 0 AND 4294967295),
    QuickWorkoutDistance FLOAT NULL,
    IsPacePartner        INT NULL,
    TrainingSourceName   VARCHAR(45) NULL,
    CONSTRAINT fk_Activities_Tracks
        FOREIGN KEY (TrackId) REFERENCES Tracks (TrackId) ON DELETE RESTRICT,
    CONSTRAINT fk_Activities_Sports
        FOREIGN KEY (SportId) REFERENCES Sports (SportId) ON DELETE RESTRICT,
    CONSTRAINT fk_Activities_Courses
        FOREIGN KEY (SourceCourseId) REFERENCES Courses (CourseId) ON DELETE SET NULL,
    CONSTRAINT fk_Activities_Workouts
        FOREIGN KEY (SourceWorkoutId) REFERENCES Workouts (WorkoutId) ON DELETE SET NULL,
    CONSTRAINT fk_Activities_TotalsTable
        FOREIGN KEY (TotalsTableId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_Activities_TotalsTable1
        FOREIGN KEY (DeviceTotalsId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_Activities_DataSources
        FOREIGN KEY (DataSourceId) REFERENCES DataSources (DataSourceId) ON DELETE SET NULL,
    CONSTRAINT fk_Activities_TrainingTypes
        FOREIGN KEY (TrainingType) REFERENCES TrainingTypes (TrainingType) ON DELETE SET NULL
);

CREATE TABLE IF NOT EXISTS ActivityLaps (
    ActivityLapId    INTEGER PRIMARY KEY,
    ActivityId       INT NOT NULL,
    LapName          VARCHAR(45) NULL,
    LapNumber        INT NOT NULL CHECK (LapNumber BETWEEN -2147483648 AND 2147483647),
    TriggerType      INT NOT NULL,
    DeviceTotalsId   INT NULL,
    TotalsTableId    INT NULL,
    StartTime        DATETIME NOT NULL,
    EndTime          DATETIME NOT NULL,
    IntensityType    INT NOT NULL,
    Notes            VARCHAR(45) NULL,
    LegacySensorType INT NULL CHECK (LegacySensorType BETWEEN 0 AND 1),
    CONSTRAINT fk_ActivityLaps_Activities
        FOREIGN KEY (ActivityId) REFERENCES Activities (ActivityId) ON DELETE CASCADE,
    CONSTRAINT fk_ActivityLaps_TotalsTable
        FOREIGN KEY (TotalsTableId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_ActivityLaps_TotalsTable1
        FOREIGN KEY (DeviceTotalsId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_ActivityLaps_TriggerTypes
        FOREIGN KEY (TriggerType) REFERENCES TriggerTypes (TriggerType) ON DELETE RESTRICT,
    CONSTRAINT fk_ActivityLaps_IntensityTypes
        FOREIGN KEY (IntensityType) REFERENCES IntensityTypes (IntensityType) ON DELETE RESTRICT
);

-- The legs of a multisport activity, and its transitions, which have no sport.
CREATE TABLE IF NOT EXISTS ActivitySegments (
    ActivitySegmentId INTEGER PRIMARY KEY,
    ActivityId        INT NOT NULL,
    Name              VARCHAR(45) NULL,
    SegmentNumber     INT NOT NULL CHECK (SegmentNumber BETWEEN -2147483648 AND 2147483647),
    TriggerType       INT NOT NULL,
    StartTime         DATETIME NOT NULL,
    EndTime           DATETIME NOT NULL,
    SportId           INT NULL,
    DeviceTotalsId    INT NULL,
    TotalsTableId     INT NULL,
    IntensityType     INT NULL,
    Notes             VARCHAR(45) NULL,
    CONSTRAINT fk_ActivitySessions_Activities
        FOREIGN KEY (ActivityId) REFERENCES Activities (ActivityId) ON DELETE CASCADE,
    CONSTRAINT fk_ActivitySegments_Sports
        FOREIGN KEY (SportId) REFERENCES Sports (SportId) ON DELETE RESTRICT,
    CONSTRAINT fk_ActivitySegments_TotalsTable
        FOREIGN KEY (TotalsTableId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_ActivitySegments_TotalsTable1
        FOREIGN KEY (DeviceTotalsId) REFERENCES TotalsTable (TotalsTableId) ON DELETE SET NULL,
    CONSTRAINT fk_ActivitySegments_TriggerTypes
        FOREIGN KEY (TriggerType) REFERENCES TriggerTypes (TriggerType) ON DELETE RESTRICT,
    CONSTRAINT fk_ActivitySegments_IntensityTypes
        FOREIGN KEY (IntensityType) REFERENCES IntensityTypes (IntensityType) ON DELETE RESTRICT
);

CREATE TABLE IF NOT EXISTS SectionTypes (
    SectionType INT NOT NULL,
    Name        VARCHAR(45) NOT NULL,
    CONSTRAINT pk_SectionTypes PRIMARY KEY (SectionType)
);

-- The first and the last second of each local calendar week.
CREATE TABLE IF NOT EXISTS FolderWeeks (
    FolderWeekId INTEGER PRIMARY KEY,
    FromDate     DateTime,
    ToDate       DateTime
);

-- System folders have fixed ids below 100; AUTOINCREMENT keeps the user's folders above them.
CREATE TABLE IF NOT EXISTS Folders (
    FolderId        INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentId        INT NULL,
    Name            VARCHAR(45) NOT NULL,
    IsSystemDefined INT NOT NULL DEFAULT 0,
    Notes           VARCHAR(45) NULL,
    CONSTRAINT fk_Folders_Folders
        FOREIGN KEY (ParentId) REFERENCES Folders (FolderId) ON DELETE CASCADE
);

CREATE TABLE IF NOT EXISTS FolderActivities (
    FolderId   INT NOT NULL,
    ActivityId INT NOT NULL,
    CONSTRAINT pk_FolderActivities PRIMARY KEY (FolderId, ActivityId),
    CONSTRAINT fk_FolderActivities_Folders
        FOREIGN KEY (FolderId) REFERENCES Folders (FolderId) ON DELETE CASCADE,
    CONSTRAINT fk_FolderActivities_Activities
        FOREIGN KEY (ActivityId) REFERENCES Activities (ActivityId) ON DELETE CASCADE
);

CREATE TABLE IF NOT EXISTS FolderCourses (
    FolderId INT NOT NULL,
    CourseId INT NOT NULL,
    CONSTRAINT pk_FolderCourses PRIMARY KEY (FolderId, CourseId),
    CONSTRAINT fk_FolderCourses_Folders
        FOREIGN KEY (FolderId) REFERENCES Folders (FolderId) ON DELETE CASCADE,
    CONSTRAINT fk_FolderCourses_Courses
        FOREIGN KEY (CourseId) REFERENCES Courses (CourseId) ON DELETE CASCADE
);

CREATE TABLE IF NOT EXISTS FolderWorkouts (
    FolderId  INT NOT NULL,
    WorkoutId INT NOT NULL,
    CONSTRAINT pk_FolderWorkouts PRIMARY KEY (FolderId, WorkoutId),
    CONSTRAINT fk_FolderWorkouts_Folders
        FOREIGN KEY (FolderId) REFERENCES Folders (FolderId) ON DELETE CASCADE,
    CONSTRAINT fk_FolderWorkouts_Workouts
        FOREIGN KEY (WorkoutId) REFERENCES Workouts (WorkoutId) ON DELETE CASCADE
);

-- FolderWeekId has no foreign key, so that the weeks can be rebuilt under their notes.
CREATE TABLE IF NOT EXISTS FolderWeekNotes (
    FolderId     INT NOT NULL,
    FolderWeekId INT NOT NULL,
    Notes        VARCHAR(45) NOT NULL,
    CONSTRAINT pk_FolderWeekNotes PRIMARY KEY (FolderId, FolderWeekId),
    CONSTRAINT fk_FolderWeekNotes_Folders
        FOREIGN KEY (FolderId) REFERENCES Folders (FolderId) ON DELETE CASCADE
);

-- The folder that receives new items of a sport. The row without a sport is the default of its section.
CREATE TABLE IF NOT EXISTS SportToFolderMapping (
    SportToFolderMappingId INTEGER PRIMARY KEY,
    SportId                int NULL,
    FolderId               int NOT NULL,
    SectionType            int NOT NULL,
    CONSTRAINT fk_SportToFolderMapping_Folders
        FOREIGN KEY (FolderId) REFERENCES Folders (FolderId) ON DELETE CASCADE,
    CONSTRAINT fk_SportToFolderMapping_Sports
        FOREIGN KEY (SportId) REFERENCES Sports (SportId) ON DELETE CASCADE,
    CONSTRAINT fk_SportToFolderMapping_SectionTypes
        FOREIGN KEY (SectionType) REFERENCES SectionTypes (SectionType) ON DELETE CASCADE
);

-- The sport that a device means by a sport category.
CREATE TABLE IF NOT EXISTS DeviceCategorySports (
    DeviceCategorySportId INTEGER PRIMARY KEY,
    DeviceId              int NOT NULL,
    SportCategoryId       INT NOT NULL,
    SportId               INT NOT NULL,
    CONSTRAINT fk_DeviceCategorySports_SportCategories
        FOREIGN KEY (SportCategoryId) REFERENCES SportCategories (SportCategoryId) ON DELETE CASCADE,
    CONSTRAINT fk_DeviceCategorySports_Sports
        FOREIGN KEY (SportId) REFERENCES Sports (SportId) ON DELETE CASCADE,
    CONSTRAINT fk_DeviceCategorySports_Devices
        FOREIGN KEY (DeviceId) REFERENCES Devices (DeviceId) ON DELETE CASCADE
);
