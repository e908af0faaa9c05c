-- Tops up a file that lacks the later manufacturers. Numbers without a known owner are kept in reserve.

INSERT OR REPLACE INTO Manufacturers (ManufacturerId, Name) VALUES
    (24, 'Thita Electronics'), (25, 'GPulse'), (26, 'Clean Mobile'), (27, 'Pedal Brain'), (28, 'Peaksware'),
    (29, 'Saxonar'), (30, 'Lemond Fitness'), (31, 'Unknown Id'), (32, 'Unknown Id'), (33, 'Unknown Id'),
    (34, 'Unknown Id'), (35, 'Unknown Id'), (36, 'Unknown Id'), (37, 'Unknown Id'), (38, 'Unknown Id'),
    (39, 'Unknown Id'), (40, 'Unknown Id'), (41, 'Unknown Id'), (42, 'Unknown Id'), (43, 'Unknown Id'),
    (44, 'Unknown Id'), (45, 'Unknown Id'), (46, 'Unknown Id'), (47, 'Unknown Id'), (48, 'Unknown Id'),
    (49, 'Unknown Id'), (50, 'Unknown Id');
