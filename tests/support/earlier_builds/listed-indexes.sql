-- The rows of the layer's list of the indexes, alike in the files of every build.
INSERT INTO "MSysIndexes" VALUES ('kh00', 0, 'khbmi', 'kh00.khbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('xs00', 0, 'xsbmi', 'xs00.xsbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('hw00', 0, 'hwbmi', 'hw00.hwbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('hw01', 0, 'hwbmi', 'hw01.hwbmi', 1, 0, 1);
INSERT INTO "MSysIndexes" VALUES ('hw02', 0, 'hwbmi', 'hw02.hwbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('hw03', 0, 'hwbmi', 'hw03.hwbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('kh02', 0, 'khbmi', 'kh02.khbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('hw04', 0, 'ddbmi', 'hw04.ddbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('kh03', 0, 'khbmi', 'kh03.khbmi', 1, 0, 1);
INSERT INTO "MSysIndexes" VALUES ('kh04', 0, 'khbmi', 'kh04.khbmi', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('usepa', 0, 'useri', 'usepa.useri', 1, 1, 1);
INSERT INTO "MSysIndexes" VALUES ('usepa', 1, 'passi', 'usepa.passi', 1, 1, 0);
