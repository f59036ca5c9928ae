-- Groupings by text columns that the data store sends to MongoDB with the
-- pass-down on: the server groups by the stored values and the driver merges
-- the groups the engine holds equal (trailing blanks, numbers stored where
-- the column is text), so the rows must be the engine's. Also MIN and MAX of
-- text, text keys beside other keys, under HAVING and below another
-- grouping, and literals that need no accumulator of their own. @sent says
-- what the DEBUG log shows (run.py --server ferretdb runs the file on
-- FerretDB, which has no "$avg", "$min", "$max" or "$cond" and answers 0 for
-- any second accumulator of a "$group").

-- @name: pdtg_text_key_with_aggregates
-- @sent: {"$group":{"_id":"$address.city","a":{"$sum":1},"b":{"$sum":"$age"},"c":{"$max":"$age"}
-- @sent-ferretdb: The server does not run
SELECT address_city, COUNT(*), SUM(age), AVG(age), MIN(age), MAX(age), COUNT(age) FROM customers GROUP BY address_city;

-- @name: pdtg_key_of_numbers_and_number_text
-- @sent: [{"$group":{"_id":"$score","a":{"$sum":1}}}]
SELECT score, COUNT(*) FROM customers GROUP BY score;

-- @name: pdtg_key_of_mixed_values_with_aggregates
-- @sent: {"$group":{"_id":"$score","a":{"$sum":"$cust_no"},"b":{"$max":"$cust_no"},"c":{"$min":"$cust_no"},"d":{"$max":"$name"}}}
-- @sent-ferretdb: The server does not run
SELECT score, SUM(cust_no), MIN(cust_no), MAX(name) FROM customers GROUP BY score;

-- @name: pdtg_key_with_trailing_blanks
-- @departure: SQLite compares text with its trailing blanks
-- @sqlite: SELECT RTRIM(address_city), COUNT(*) FROM customers GROUP BY RTRIM(address_city)
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9001, 'Blank 1', 'Lisbon ')
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9002, 'Blank 2', 'Lisbon   ')
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9003, 'Blank 3', 'Nowhere ')
-- @undo: DELETE FROM customers WHERE cust_no > 9000
-- @sent: [{"$group":{"_id":"$address.city","a":{"$sum":1}}}]
SELECT RTRIM(address_city), COUNT(*) FROM customers GROUP BY address_city;

-- @name: pdtg_sums_over_trailing_blanks
-- @departure: SQLite compares text with its trailing blanks
-- @sqlite: SELECT RTRIM(address_city), COUNT(*), SUM(cust_no), AVG(cust_no) FROM customers GROUP BY RTRIM(address_city)
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9001, 'Blank 1', 'Lisbon ')
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9002, 'Blank 2', 'Lisbon  ')
-- @undo: DELETE FROM customers WHERE cust_no > 9000
-- @sent: {"$group":{"_id":"$address.city","a":{"$sum":1},"b":{"$sum":"$cust_no"},"c":{"$max":"$cust_no"}
-- @sent-ferretdb: The server does not run
SELECT RTRIM(address_city), COUNT(*), SUM(cust_no), AVG(cust_no) FROM customers GROUP BY address_city;

-- @name: pdtg_text_extremes_per_group
-- @sent: {"$group":{"_id":"$status","a":{"$min":"$shipping.method"},"b":{"$max":"$shipping.method"}
-- @sent-ferretdb: The server does not run
SELECT status, MIN(shipping_method), MAX(shipping_method), MIN(shipping_address_city), MAX(coupon) FROM orders GROUP BY status;

-- @name: pdtg_text_extremes_without_groups
-- @sent: {"$group":{"_id":null,"a":{"$min":"$name"},"b":{"$max":"$name"},"c":{"$min":"$email"}
-- @sent-ferretdb: The server does not run
SELECT MIN(name), MAX(name), MIN(email), MAX(notes) FROM customers;

-- @name: pdtg_text_extremes_of_trailing_blanks
-- @departure: SQLite compares text with its trailing blanks
-- @sqlite: SELECT RTRIM(MIN(RTRIM(address_city))), RTRIM(MAX(RTRIM(address_city))) FROM customers
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9004, 'Blank 4', 'Zzz ')
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9005, 'Blank 5', 'Zzz')
-- @write: INSERT INTO customers (cust_no, name, address_city) VALUES (9006, 'Blank 6', 'A ')
-- @undo: DELETE FROM customers WHERE cust_no > 9000
-- @sent: {"$group":{"_id":null,"a":{"$min":"$address.city"},"b":{"$max":"$address.city"}}}
-- @sent-ferretdb: The server does not run
SELECT RTRIM(MIN(address_city)), RTRIM(MAX(address_city)) FROM customers;

-- @name: pdtg_two_text_keys
-- @sent: [{"$group":{"_id":{"a":"$status","b":"$shipping.method"},"a":{"$sum":1}}}]
SELECT status, shipping_method, COUNT(*) FROM orders GROUP BY status, shipping_method;

-- @name: pdtg_bit_and_text_keys_with_aggregates
-- @sent: {"$group":{"_id":{"a":"$active","b":"$address.city"},"a":{"$sum":1},"b":{"$max":"$age"},"c":{"$sum":"$age"}}}
-- @sent-ferretdb: The server does not run
SELECT active, address_city, COUNT(*), MAX(age) FROM customers GROUP BY active, address_city;

-- @name: pdtg_null_text_key
-- @sent: {"$group":{"_id":"$coupon","a":{"$sum":1},"b":{"$sum":{"$cond":
-- @sent-ferretdb: The server does not run
SELECT coupon, COUNT(*), COUNT(coupon) FROM orders GROUP BY coupon;

-- @name: pdtg_having_over_text_groups
-- @sent: [{"$group":{"_id":"$status","a":{"$sum":1}}}]
SELECT status, COUNT(*) FROM orders GROUP BY status HAVING COUNT(*) > 30;

-- @name: pdtg_grouping_over_text_groups
-- @sent: [{"$group":{"_id":"$address.city","a":{"$sum":1}}}]
SELECT n, COUNT(*) FROM (SELECT address_city, COUNT(*) AS n FROM customers GROUP BY address_city) AS t GROUP BY n;

-- @name: pdtg_literals_per_text_group
-- @sent: [{"$group":{"_id":"$status","a":{"$sum":1}}}]
SELECT status, COUNT(*), COUNT(1.5), AVG(2.5E0), AVG(3) FROM orders GROUP BY status;

-- @name: pdtg_sums_of_literals_per_text_group
-- @sent: [{"$group":{"_id":"$status","a":{"$sum":2},"b":{"$sum":{"$numberDecimal":"1.5"}}}}]
-- @sent-ferretdb: The server does not run decimal values
SELECT status, SUM(2), SUM(1.5) FROM orders GROUP BY status;

-- @name: pdtg_count_of_a_literal_beside_count_star
-- @sent: [{"$group":{"_id":null,"a":{"$sum":1}}}]
SELECT COUNT(*), COUNT(1.5), COUNT(2) FROM customers;
