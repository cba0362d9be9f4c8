-- Dni pracovného pokoja 2023 až 2025, ako ich dodala verzia 3.0.0.4 (riadky len na čítanie).
-- Spúšťa sa v Halvora.mdb aj v HalvDta.mdb; riadky používateľa pridávajú skripty databáz.

INSERT INTO tbl_Kalendar VALUES (#2023-01-01#, "Deň vzniku Slovenskej republiky", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-01-06#, "Zjavenie Pána (Traja králi)", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-04-07#, "Veľký piatok", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-04-10#, "Veľkonočný pondelok", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-05-01#, "Sviatok práce", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-05-08#, "Deň víťazstva nad fašizmom", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-07-05#, "Sviatok svätého Cyrila a Metoda", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-08-29#, "Výročie Slovenského národného povstania", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-09-01#, "Deň Ústavy Slovenskej republiky", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-09-15#, "Sedembolestná Panna Mária", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-11-01#, "Sviatok Všetkých svätých", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-11-17#, "Deň boja za slobodu a demokraciu", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-12-24#, "Štedrý deň", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-12-25#, "Prvý sviatok vianočný", True, True);
INSERT INTO tbl_Kalendar VALUES (#2023-12-26#, "Druhý sviatok vianočný", True, True);

INSERT INTO tbl_Kalendar VALUES (#2024-01-01#, "Deň vzniku Slovenskej republiky", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-01-06#, "Zjavenie Pána (Traja králi)", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-03-29#, "Veľký piatok", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-04-01#, "Veľkonočný pondelok", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-05-01#, "Sviatok práce", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-05-08#, "Deň víťazstva nad fašizmom", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-07-05#, "Sviatok svätého Cyrila a Metoda", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-08-29#, "Výročie Slovenského národného povstania", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-09-01#, "Deň Ústavy Slovenskej republiky", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-09-15#, "Sedembolestná Panna Mária", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-11-01#, "Sviatok Všetkých svätých", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-11-17#, "Deň boja za slobodu a demokraciu", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-12-24#, "Štedrý deň", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-12-25#, "Prvý sviatok vianočný", True, True);
INSERT INTO tbl_Kalendar VALUES (#2024-12-26#, "Druhý sviatok vianočný", True, True);

INSERT INTO tbl_Kalendar VALUES (#2025-01-01#, "Deň vzniku Slovenskej republiky", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-01-06#, "Zjavenie Pána (Traja králi)", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-04-18#, "Veľký piatok", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-04-21#, "Veľkonočný pondelok", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-05-01#, "Sviatok práce", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-05-08#, "Deň víťazstva nad fašizmom", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-07-05#, "Sviatok svätého Cyrila a Metoda", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-08-29#, "Výročie Slovenského národného povstania", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-09-01#, "Deň Ústavy Slovenskej republiky", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-09-15#, "Sedembolestná Panna Mária", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-11-01#, "Sviatok Všetkých svätých", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-11-17#, "Deň boja za slobodu a demokraciu", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-12-24#, "Štedrý deň", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-12-25#, "Prvý sviatok vianočný", True, True);
INSERT INTO tbl_Kalendar VALUES (#2025-12-26#, "Druhý sviatok vianočný", True, True);
